#ifndef CUSTOM_DOWNLOAD_HOOKS_H
#define CUSTOM_DOWNLOAD_HOOKS_H

// What the downloads ask of the layers above them. The application installs
// the table at start-up; a null entry answers nothing.

struct DownloadHooks {
    /// The content server's base address ("https://host", no trailing '/'); the user's lists are not queued
    /// while this is null.
    const char* (*server_url)();
};

/// Installs the table (copied); nullptr empties it.
void set_download_hooks(const DownloadHooks* hooks);
/// The installed table, never nullptr.
const DownloadHooks* get_download_hooks();

#endif
