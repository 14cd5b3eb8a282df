/*
 * Makes throwaway certificates by running openssl in a temporary folder that the destructor
 * removes. The constructor creates the CA that signedLeaf later signs with, so ok should be
 * checked first; selfSigned needs the folder but not the CA. One counter numbers the files of both
 * kinds, which keeps their names apart.
 */
#include "Tests/Support/TestCertificates.h"
#include "Tests/Support/FixtureFile.h"

#include <fstream>
#include <sstream>

#include <glib.h>

namespace morvane::test {


TestCertificates::TestCertificates() {
    g_autofree char* made = g_dir_make_tmp("morvane-certs-XXXXXX", nullptr);
    if (!made) return;
    dir_ = made;
    // Left false when the folder could not be made or openssl failed, for instance because it is
    // not installed.
    ok_ = run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key -out ca.pem -days 30 "
              "-subj '/O=Morvane Tests/CN=Morvane Test CA' -addext basicConstraints=critical,CA:TRUE "
              "-addext keyUsage=critical,keyCertSign,cRLSign");
}

TestCertificates::~TestCertificates() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

// Relative file names in the commands work because the shell first changes into the folder. True
// means that the shell started and the command exited with 0.
bool TestCertificates::run(const std::string& command) {
    std::string line = "cd '" + dir_.string() + "' && " + command + " >/dev/null 2>&1";
    gint status = 0;
    const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
    return g_spawn_sync(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr, &status,
                        nullptr) &&
           g_spawn_check_wait_status(status, nullptr);
}

std::string TestCertificates::caPEM() const {
    return fileText(dir_ / "ca.pem");
}

std::optional<std::string> TestCertificates::signedLeaf(const std::string& commonName, const std::string& names, int days) {
    std::string n = "leaf" + std::to_string(++serial_);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // openssl reads it. The names go in through this file because x509 -req does not copy
    // extensions from the request by default.
    std::ofstream(dir_ / (n + ".ext")) << "subjectAltName=" << names << "\n";
    if (!run("openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + n + ".key -out " + n +
             ".csr -subj '/O=Loopback/CN=" + commonName + "'") ||
        !run("openssl x509 -req -in " + n + ".csr -CA ca.pem -CAkey ca.key -set_serial " + std::to_string(1000 + serial_) +
             " -days " + std::to_string(days) + " -extfile " + n + ".ext -out " + n + ".pem"))
        return std::nullopt;
    return fileText(dir_ / (n + ".pem")) + fileText(dir_ / (n + ".key")) + caPEM();
}

std::optional<std::string> TestCertificates::selfSigned(const std::string& commonName, const std::string& names) {
    std::string n = "self" + std::to_string(++serial_);
    if (!run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout " + n + ".key -out " + n +
             ".pem -days 30 -subj '/CN=" + commonName + "' -addext subjectAltName=" + names))
        return std::nullopt;
    return fileText(dir_ / (n + ".pem")) + fileText(dir_ / (n + ".key"));
}

}  // namespace morvane::test
