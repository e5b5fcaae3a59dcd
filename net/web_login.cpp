#include "net/web_login.h"

#include <curl/curl.h>

#include <cstdio>
#include <cstring>

#include "base/md5.h"
#include "simulation/text.h"

// Both hosts serve https: the digest in the login query and the password in
// the sign-up body are the peers' contract, so the channel carries them
// encrypted, with libcurl's peer and host checks left as they are.
static const char* const builtin_web_hosts[NUM_WEB_HOSTS] = {
    "https://www.vorlanik.net",
    "https://forum.vorlanik.net",
    "https://www.vorlanik.net",
};

static char replaced_hosts[NUM_WEB_HOSTS][WEB_HOST_SIZE];

#define LOGIN_PAGE "/cp/login.php"
#define SIGNUP_PAGE "/gen_account.php"
// An 8-bit name or password as the requests take it.
#define WEB_TEXT_SIZE 256
// The encoded user name and digest of a login.
#define LOGIN_ENCODED_SIZE 512
// The encoded fields of a sign-up.
#define ACCOUNT_ENCODED_SIZE 199
// URLs and bodies: room for every encoded field whole, so nothing is cut.
#define WEB_REQUEST_SIZE 1024
// Sign-up names: 3 to 10 letters and digits.
#define ACCOUNT_NAME_MIN 3
#define ACCOUNT_NAME_MAX 10

static char login_reply[LOGIN_REPLY_SIZE];
static char account_reply[ACCOUNT_REPLY_SIZE];
static char account_message[ACCOUNT_MESSAGE_SIZE];

const char* web_host(int id)
{
    if (id < 0 || id >= NUM_WEB_HOSTS)
        return nullptr;
    return replaced_hosts[id][0] ? replaced_hosts[id] : builtin_web_hosts[id];
}

int web_host_set(int id, const char* base)
{
    if (id < 0 || id >= NUM_WEB_HOSTS)
        return 2;
    if (!base) {
        replaced_hosts[id][0] = '\0';
        return 0;
    }
    size_t scheme = strncmp(base, "https://", 8) == 0 ? 8 : strncmp(base, "http://", 7) == 0 ? 7 : 0;
    size_t len = strlen(base);
    if (!scheme || len == scheme || len >= WEB_HOST_SIZE)
        return 2;
    for (size_t i = 0; i < len; i++)
        if ((unsigned char)base[i] <= ' ' || base[i] == 127)
            return 2;
    memcpy(replaced_hosts[id], base, len + 1);
    return 0;
}

const char* get_login_reply() { return login_reply; }
const char* get_account_message() { return account_message; }

// The reply gathers in a bounded buffer; a reply that does not fit fails the
// transfer rather than being judged by a part of it.
struct ReplyBuffer {
    char* text;
    size_t size;
    size_t used;
};

static size_t take_reply(char* data, size_t one, size_t count, void* user)
{
    ReplyBuffer* reply = static_cast<ReplyBuffer*>(user);
    size_t n = one * count;
    if (n > reply->size - 1 - reply->used)
        return 0;
    memcpy(reply->text + reply->used, data, n);
    reply->used += n;
    reply->text[reply->used] = '\0';
    return n;
}

// Runs one GET (body null) or POST on a ready easy handle. The URL and the
// body carry the digest or the password: they are never written anywhere.
static CURLcode web_request(CURL* curl, const char* url, const char* body, int connect_seconds, ReplyBuffer* reply)
{
    reply->used = 0;
    reply->text[0] = '\0';
    curl_easy_setopt(curl, CURLOPT_URL, url);
    if (body)
        curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body);
    else
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, (long)connect_seconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, (long)(connect_seconds + WEB_TRANSFER_SECONDS));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, take_reply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, reply);
    return curl_easy_perform(curl);
}

static int login_request(const char* user, const char* digest, int connect_seconds)
{
    login_reply[0] = '\0';
    char clan[WEB_TEXT_SIZE];
    char name[WEB_TEXT_SIZE];
    if (!user)
        user = "";
    split_clan_name(user, WEB_TEXT_SIZE, clan, name);
    // A clan tag alone leaves no name to log in with (the splitter keeps such a
    // text whole, as it would for any name).
    const char* close = strpbrk(user, "])}");
    if (user[0] && strchr("[({", user[0]) && close && close[1] == '\0')
        name[0] = '\0';
    if (!name[0]) {
        n_strncpyz(login_reply, "username is empty", sizeof login_reply);
        return 1;
    }
    char name_encoded[LOGIN_ENCODED_SIZE];
    form_encode_str(name_encoded, name, sizeof name_encoded);
    // The digest is 32 hex digits, which form encoding leaves as they are.
    char url[WEB_REQUEST_SIZE];
    snprintf(url, sizeof url, "%.127s" LOGIN_PAGE "?username=%s&md5password=%.32s", web_host(WEB_HOST_LOGIN),
             name_encoded, digest);

    if (curl_global_init(CURL_GLOBAL_ALL) != 0) {
        fprintf(stderr, "failed to initialize curl. Aborting login\n");
        n_strncpyz(login_reply, "error : failed to start initialize curl", sizeof login_reply);
        return 1;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        n_strncpyz(login_reply, "error : failed to start initialize curl", sizeof login_reply);
        curl_global_cleanup();
        return 1;
    }
    char text[LOGIN_REPLY_SIZE];
    ReplyBuffer reply = {text, sizeof text, 0};
    CURLcode code = web_request(curl, url, nullptr, connect_seconds, &reply);
    memset(url, 0, sizeof url);
    int result;
    if (code != CURLE_OK) {
        fprintf(stderr, "Unable to log in. Curl error: %d %s\n", (int)code, curl_easy_strerror(code));
        snprintf(login_reply, sizeof login_reply, "error : %s", curl_easy_strerror(code));
        result = 2;
    } else {
        n_strncpyz(login_reply, text, sizeof login_reply);
        result = strcmp(text, "PASS") == 0 ? 0 : 1;
    }
    curl_easy_cleanup(curl);
    curl_global_cleanup();
    if (result == 0)
        set_logged_in();
    return result;
}

int web_login(const char* user, const char* password, int connect_seconds)
{
    char digest[MD5_HEX_SIZE];
    md5_hex(password ? password : "", digest, sizeof digest);
    return login_request(user, digest, connect_seconds);
}

int web_login_w(const uint16_t* user, const uint16_t* password, int connect_seconds)
{
    char user_text[WEB_TEXT_SIZE] = "";
    char password_text[WEB_TEXT_SIZE] = "";
    utf16_to_text(user_text, user, utf16_len(user), sizeof user_text);
    utf16_to_text(password_text, password, utf16_len(password), sizeof password_text);
    int result = web_login(user_text, password_text, connect_seconds);
    memset(password_text, 0, sizeof password_text);
    return result;
}

int web_login_digest(const char* user, const char* digest, int connect_seconds)
{
    if (!is_md5_hex(digest)) {
        n_strncpyz(login_reply, "invalid password digest", sizeof login_reply);
        return 1;
    }
    return login_request(user, digest, connect_seconds);
}

static void set_account_message(const char* text) { n_strncpyz(account_message, text, sizeof account_message); }

static int is_alnum_ascii(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The checks made before anything is sent; 0 when the form may go.
static int check_account_form(const char* user, const char* password, const char* password_again, const char* email)
{
    size_t len = strlen(user);
    const char* refusal = nullptr;
    if (len == 0)
        refusal = "Please enter your username!";
    else if (len < ACCOUNT_NAME_MIN)
        refusal = "Your username is lesser than 3 characters!";
    else if (len > ACCOUNT_NAME_MAX)
        refusal = "Your username is more than 10 characters!";
    else
        for (const char* c = user; *c && !refusal; c++)
            if (!is_alnum_ascii(*c))
                refusal = "Username must be alpha numeric";
    if (!refusal) {
        if (!password[0])
            refusal = "Please enter your password";
        else if (!password_again[0])
            refusal = "Please retype your password";
        else if (strcmp(password, password_again) != 0)
            refusal = "Mismatching passwords";
        else if (email[0] && (!strchr(email + 1, '@') || !strchr(email, '.')))
            refusal = "Please enter a valid email address";
    }
    if (!refusal)
        return 0;
    set_account_message(refusal);
    return 1;
}

static void site_message(const char* lead, const char* detail)
{
    if (detail)
        snprintf(account_message, sizeof account_message, "%s%s. %s", lead, web_host(WEB_HOST_ACCOUNT_SITE), detail);
    else
        snprintf(account_message, sizeof account_message, "%s%s", lead, web_host(WEB_HOST_ACCOUNT_SITE));
}

int register_account(const char* user, const char* password, const char* password_again, const char* email,
                     int connect_seconds)
{
    if (!user)
        user = "";
    if (!password)
        password = "";
    if (!password_again)
        password_again = "";
    if (!email)
        email = "";
    if (check_account_form(user, password, password_again, email))
        return 1;

    char user_encoded[ACCOUNT_ENCODED_SIZE];
    char password_encoded[ACCOUNT_ENCODED_SIZE];
    char email_encoded[ACCOUNT_ENCODED_SIZE];
    // A password cut to fit would make an account nobody can log in to: such a
    // form is sent from the web site instead.
    int whole = form_encode_str(user_encoded, user, sizeof user_encoded) == (int)strlen(user);
    whole &= form_encode_str(password_encoded, password, sizeof password_encoded) == (int)strlen(password);
    whole &= form_encode_str(email_encoded, email, sizeof email_encoded) == (int)strlen(email);
    char body[WEB_REQUEST_SIZE];
    if (email[0])
        snprintf(body, sizeof body, "username=%s&email=%s&password=%s", user_encoded, email_encoded, password_encoded);
    else
        snprintf(body, sizeof body, "username=%s&password=%s", user_encoded, password_encoded);
    memset(password_encoded, 0, sizeof password_encoded);
    if (!whole) {
        memset(body, 0, sizeof body);
        site_message("Error! Please create your account from ", nullptr);
        return 1;
    }

    if (curl_global_init(CURL_GLOBAL_ALL) != 0) {
        fprintf(stderr, "failed to initialize curl. Aborting login\n");
        site_message("Error! Please create your account from ", nullptr);
        memset(body, 0, sizeof body);
        return 1;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        site_message("Error! Please create your account from ", nullptr);
        curl_global_cleanup();
        memset(body, 0, sizeof body);
        return 1;
    }
    char url[WEB_REQUEST_SIZE];
    snprintf(url, sizeof url, "%s" SIGNUP_PAGE, web_host(WEB_HOST_SIGNUP));
    ReplyBuffer reply = {account_reply, sizeof account_reply, 0};
    CURLcode code = web_request(curl, url, body, connect_seconds, &reply);
    memset(body, 0, sizeof body);
    curl_easy_cleanup(curl);
    curl_global_cleanup();
    if (code != CURLE_OK) {
        fprintf(stderr, "Unable to log in. Curl error: %d %s\n", (int)code, curl_easy_strerror(code));
        site_message("Network Error! Please create your account from ", curl_easy_strerror(code));
        return 1;
    }
    if (strstr(account_reply, "OK"))
        return 0;
    if (strstr(account_reply, "ERROR 0"))
        set_account_message("That username is already in use or does not meet the administrator's standards");
    else if (strstr(account_reply, "ERROR 1"))
        set_account_message("Username must be alpha numeric");
    else
        site_message("Network Error! Please create your account from ", nullptr);
    return 1;
}

const char* account_message_line(int width)
{
    static char line[ACCOUNT_MESSAGE_SIZE];
    word_wrap(account_message, width, line, sizeof line);
    return line;
}
