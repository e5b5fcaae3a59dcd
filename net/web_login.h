#ifndef NET_WEB_LOGIN_H
#define NET_WEB_LOGIN_H

// The account on the web site: the web login (a GET that answers "PASS"), the
// remembered login in vk_login.dat and the account sign-up (a POST answered
// "OK", "ERROR 0" or "ERROR 1"). Main thread only; each request blocks until
// it ends, bounded by its time-outs.
//
// The password itself is never kept on disk: every consumer needs only its
// MD5 hex digest (the web login, the servers' "mlogin" line), so vk_login.dat
// holds "user <name>" and "md5 <32 hex digits>", UTF-16LE without a byte-order
// mark, CR LF line ends, mode 0600. A file of the older form with a clear
// "pass <password>" line still loads; it is rewritten in the new form at once.
// A login read from the file therefore knows the digest but not the password:
// an empty password stands for the remembered digest wherever a digest is
// made (login_password_digest).

#include <cstddef>
#include <cstdint>

#define LOGIN_FILE "vk_login.dat"
// The reply of the last web login, or its failure text: 255 characters.
#define LOGIN_REPLY_SIZE 256
// The sign-up server's reply: 1,023 characters.
#define ACCOUNT_REPLY_SIZE 1024
// The text shown to the player after a sign-up attempt: 255 characters.
#define ACCOUNT_MESSAGE_SIZE 256
// The remembered user name: 255 UTF-16 units.
#define STORED_LOGIN_UNITS 256
// The account name and password buffers load_login_info fills: 31 characters.
#define LOGIN_FIELD_SIZE 32
// The file is read up to 1,023 UTF-16 units.
#define LOGIN_FILE_UNITS 1024
// Time a request may take beyond its connect time-out, in seconds, so that a
// peer that accepts and then stays silent cannot hold the game forever.
#define WEB_TRANSFER_SECONDS 15
// Connect time-outs the Login and Register windows pass, in seconds.
#define WEB_LOGIN_CONNECT_SECONDS 5
#define ACCOUNT_CONNECT_SECONDS 1

// Rows of the web host table.
enum WebHostId {
    WEB_HOST_LOGIN = 0,         // the web host; the login page is "/cp/login.php" on it
    WEB_HOST_SIGNUP = 1,        // the forum host; the sign-up page is "/gen_account.php" on it
    WEB_HOST_ACCOUNT_SITE = 2,  // the address named in the sign-up failure messages
    NUM_WEB_HOSTS = 3
};
// A host's base address: scheme and host (and port), without a final slash.
#define WEB_HOST_SIZE 128

/// The base address of host id ("https://..."); nullptr for an unknown id.
const char* web_host(int id);
/// Replaces host id's base address (tests point it at 127.0.0.1); nullptr puts the built-in one back.
/// Returns 0 ok, 2 refused: unknown id, or a base that is not "http://" or "https://" followed by a
/// host, or longer than WEB_HOST_SIZE - 1.
int web_host_set(int id, const char* base);

/// Logs in with the 8-bit user and password (converted to UTF-16 and on to web_login_w). Returns 0
/// accepted (the reply was exactly "PASS"), 1 refused or not sent, 2 the transfer failed.
/// connect_seconds bounds the connection; get_login_reply tells why a login failed.
int web_login(const char* user, const char* password, int connect_seconds);
/// As web_login with UTF-16 user and password (null reads as empty).
int web_login_w(const uint16_t* user, const uint16_t* password, int connect_seconds);
/// As web_login with the password's MD5 hex digest already made: the Login window passes
/// get_login_digest() when the player left the remembered password field as it was.
/// A digest that is not 32 hex digits is refused (1, "invalid password digest") without a request.
int web_login_digest(const char* user, const char* digest, int connect_seconds);
/// The last web login's reply text or failure text; "" before any login.
const char* get_login_reply();

/// The logged-in flag: a login is known (remembered login read, web login done or login stored).
int is_logged_in();
void set_logged_in();
void clear_logged_in();

/// Remembers the 8-bit user and password: hashes the password and calls write_login_file's work.
void store_login_info(const char* user, const char* password, int remember);
/// Opens vk_login.dat for writing, emptying it. With remember set writes "user <user>" and
/// "md5 <digest of password>" (an empty password writes the remembered digest), keeps them as the
/// remembered login and sets the logged-in flag; without it the file is left empty and the
/// remembered login forgotten. On failure says "Unable to store login information" on stderr.
void write_login_file(const uint16_t* user, const uint16_t* password, int remember);
/// Reads vk_login.dat. On success writes the user name (8-bit, cut to 31 characters) into user,
/// empties password (only the digest is known: get_login_digest), sets the logged-in flag and
/// returns 0; returns 1 when the file cannot be read ("Unable to retrieve login information" on
/// stderr) or lacks the name or the password. user and password hold LOGIN_FIELD_SIZE bytes each.
int load_login_info(char* user, char* password);
/// The remembered login's MD5 hex digest; "" when none is known.
const char* get_login_digest();
/// 1 when s is exactly 32 lowercase hex digits (an MD5 digest as login lines carry it), else 0
/// (null included).
int is_md5_hex(const char* s);
/// Writes into out (MD5_HEX_SIZE bytes or more) the 32 hex digits a login line carries for password:
/// its MD5, or the remembered digest when password is empty (or null) and one is known.
void login_password_digest(const char* password, char* out, size_t size);

/// Creates an account with the 8-bit user, password, repeated password and e-mail address (may be
/// "" or null). Returns 0 created; 1 otherwise, with the account message saying why.
int register_account(const char* user, const char* password, const char* password_again, const char* email,
                     int connect_seconds);
/// The text shown to the player after the last sign-up attempt.
const char* get_account_message();
/// The account message wrapped at the first blank after width characters, in a static 256-byte
/// buffer the next call overwrites.
const char* account_message_line(int width);

/// Form-encodes length bytes of 8-bit text into out within size bytes: letters, digits and
/// - _ . ! ~ * ' ( ) stay, a space becomes "+", other characters below 128 become "%xx", and text
/// from 128 up is percent-encoded UTF-8. Always terminated (when size is at least 1). Returns the
/// number of input bytes encoded whole; less than length means the output was cut.
int form_encode(char* out, const char* text, int length, int size);
/// form_encode of a NUL-terminated text (null reads as empty).
int form_encode_str(char* out, const char* text, int size);

#endif
