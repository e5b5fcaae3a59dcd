#ifndef TESTS_SUPPORT_AUDIO_TEST_H
#define TESTS_SUPPORT_AUDIO_TEST_H

// What the sound and music tests share: SDL's dummy audio device opened as
// the game opens its device, a scratch folder the test runs in (the game's
// paths are relative to the working directory), and small WAV files of a
// chosen length.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/wav_header.h"

namespace vk_test_support {

/// Opens the dummy audio device at the game's format. Returns 0, 1 on failure (SDL's error on stderr).
inline int audio_test_open()
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 8192) != 0) {
        fprintf(stderr, "Unable to open audio: %s\n", SDL_GetError());
        return 1;
    }
    return 0;
}

inline void audio_test_close()
{
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

/// Creates <suite>.<test>-<pid>.tmp in the working directory and makes it the working directory;
/// leave() goes back and removes it.
class ScratchDir {
public:
    void enter()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        home_ = std::filesystem::current_path();
        path_ = home_ /
                (std::string(info->test_suite_name()) + "." + info->name() + "-" + std::to_string(getpid()) + ".tmp");
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    void leave()
    {
        if (path_.empty())
            return;
        std::filesystem::current_path(home_);
        std::filesystem::remove_all(path_);
        path_.clear();
    }

private:
    std::filesystem::path home_;
    std::filesystem::path path_;
};

/// Writes a silent 16-bit mono 44,100 Hz WAV of `samples` samples, making its folders. Returns 0, 1 on failure.
inline int write_test_wav(const std::string& path, uint32_t samples)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 1;
    write_wav_header(f, samples);
    const std::vector<int16_t> zeros(samples, 0);
    fwrite(zeros.data(), 2, zeros.size(), f);
    return fclose(f) == 0 ? 0 : 1;
}

/// Bytes the mixer holds for a WAV of `samples` mono samples once converted to the device's stereo 16-bit.
inline uint32_t mixed_length(uint32_t samples) { return samples * 4; }

}  // namespace vk_test_support

#endif
