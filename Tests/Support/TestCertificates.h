#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace morvane::test {

// Certificates for 127.0.0.1 made by openssl in a fresh folder: a test CA and leaves it signs,
// expired ones, ones for another host and self-signed ones. Each PEM holds the leaf, its key
// and (for signed leaves) the CA after it, the way a server presents its chain.
class TestCertificates {
public:
    TestCertificates();
    ~TestCertificates();
    bool ok() const { return ok_; }
    std::string caPEM() const;
    // A leaf for `names` (a subjectAltName list) valid for `days` (negative: already expired).
    std::optional<std::string> signedLeaf(const std::string& commonName, const std::string& names, int days);
    std::optional<std::string> selfSigned(const std::string& commonName, const std::string& names);

private:
    bool run(const std::string& command);
    std::filesystem::path dir_;
    bool ok_ = false;
    int serial_ = 0;
};

}  // namespace morvane::test
