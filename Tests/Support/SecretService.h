#pragma once
#include <string>

namespace morvane::test {

// Makes sure a Secret Service with an unlocked default collection answers on this process's
// session bus, starting gnome-keyring-daemon in a fresh home folder when none does. Returns an
// empty string on success, else why it could not. Run inside dbus-run-session.
std::string ensureSecretService();

}  // namespace morvane::test

namespace morvane::test {

// A collection of the test's own in the Secret Service, made with a password through
// gnome-keyring's private interface, so a test can lock it and open it again with no prompt
// window. Deleted when it goes.
class SecretCollection {
public:
    // Empty `problem()` on success.
    explicit SecretCollection(const std::string& label);
    ~SecretCollection();
    SecretCollection(const SecretCollection&) = delete;
    SecretCollection& operator=(const SecretCollection&) = delete;

    const std::string& problem() const { return problem_; }
    // The collection's object path, for a keychain that stores there.
    const std::string& path() const { return path_; }
    // Empty on success.
    std::string lock();
    std::string unlock();

private:
    std::string problem_;
    std::string path_;
    std::string session_;
};

// Holds the desktop's prompter name on the session bus and answers no prompt, so whatever needs
// a locked collection opened is refused at once instead of waiting on a window.
class RefusingPrompter {
public:
    RefusingPrompter();
    ~RefusingPrompter();
    RefusingPrompter(const RefusingPrompter&) = delete;
    RefusingPrompter& operator=(const RefusingPrompter&) = delete;

    const std::string& problem() const { return problem_; }

private:
    std::string problem_;
    bool owned_ = false;
};

}  // namespace morvane::test
