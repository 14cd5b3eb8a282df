// The first bytes of a dropped extension package: any bytes give one of the three answers, and
// only a package in the older format carries a version or a sentence about it.
#include <span>

#include "MorvaneCore/Extensions/CrxPackage.h"
#include "Tests/Fuzz/FuzzCheck.h"

using namespace morvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto check = CrxPackage::check(fuzz::text(data, size));
    FUZZ_CHECK(check == CrxPackage::check(std::span<const std::uint8_t>(data, size)));
    if (check.kind != CrxPackage::Check::Kind::olderFormat) FUZZ_CHECK(check.version == 0);
    if (check.kind == CrxPackage::Check::Kind::crx3) FUZZ_CHECK(!CrxPackage::message(check));
    (void)CrxPackage::message(check);
    return 0;
}
