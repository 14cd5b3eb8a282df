#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MorvaneCore/Foundation/UUID.h"
#include "MorvaneKit/Platform/Keychain.h"
#include "Tests/Support/SecretService.h"

using namespace morvane;

namespace {

using Accounts = std::vector<std::string>;

// The stored password, with a failure shown as text so a comparison names it.
std::optional<std::string> stored(Keychain& keychain, const std::string& service, const std::string& account) {
    auto found = keychain.password(service, account);
    if (!found) return "<failed: " + found.error().message + ">";
    return *found;
}

Accounts listed(Keychain& keychain, const std::string& service) {
    auto found = keychain.accounts(service);
    if (!found) return {"<failed: " + found.error().message + ">"};
    return *found;
}

// What every keychain promises, checked on a service no other test uses.
void checkContract(Keychain& keychain, const std::string& service) {
    const std::string other = service + ".other";
    ASSERT_EQ(stored(keychain, service, "anthropic-api-key"), std::optional<std::string>());
    ASSERT_EQ(listed(keychain, service), Accounts{});

    ASSERT_TRUE(keychain.setPassword(service, "openai-api-key", "sk-first").has_value());
    ASSERT_TRUE(keychain.setPassword(service, "anthropic-api-key", "sk-ant-é€").has_value());
    ASSERT_TRUE(keychain.setPassword(service, "openai-api-key", "sk-second").has_value());  // replaces
    ASSERT_TRUE(keychain.setPassword(other, "openai-api-key", "elsewhere").has_value());

    EXPECT_EQ(stored(keychain, service, "openai-api-key"), std::optional<std::string>("sk-second"));
    EXPECT_EQ(stored(keychain, service, "anthropic-api-key"), std::optional<std::string>("sk-ant-é€"));
    EXPECT_EQ(stored(keychain, other, "openai-api-key"), std::optional<std::string>("elsewhere"));
    EXPECT_EQ(listed(keychain, service), (Accounts{"anthropic-api-key", "openai-api-key"}));

    ASSERT_TRUE(keychain.deletePassword(service, "openai-api-key").has_value());
    ASSERT_TRUE(keychain.deletePassword(service, "openai-api-key").has_value());  // gone already: fine
    EXPECT_EQ(stored(keychain, service, "openai-api-key"), std::optional<std::string>());
    EXPECT_EQ(stored(keychain, other, "openai-api-key"), std::optional<std::string>("elsewhere"));
    EXPECT_EQ(listed(keychain, service), (Accounts{"anthropic-api-key"}));

    ASSERT_TRUE(keychain.deletePassword(service, "anthropic-api-key").has_value());
    ASSERT_TRUE(keychain.deletePassword(other, "openai-api-key").has_value());
}

}  // namespace

TEST(PlatformKeychain, TheMemoryStoreKeepsTheContract) {
    MemoryKeychain keychain;
    checkContract(keychain, "org.morvane.Morvane");
}

TEST(PlatformKeychain, TheSecretServiceStoreKeepsTheContract) {
    std::string problem = test::ensureSecretService();
    ASSERT_EQ(problem, "");
    std::string service = "org.morvane.tests." + UUID::random().string();
    SecretServiceKeychain keychain;
    checkContract(keychain, service);

    // Stored in the service itself, not in the object.
    ASSERT_TRUE(keychain.setPassword(service, "deepseek-api-key", "sk-kept").has_value());
    SecretServiceKeychain another;
    EXPECT_EQ(stored(another, service, "deepseek-api-key"), std::optional<std::string>("sk-kept"));
    ASSERT_TRUE(another.deletePassword(service, "deepseek-api-key").has_value());
    EXPECT_EQ(stored(keychain, service, "deepseek-api-key"), std::optional<std::string>());

    auto refused = keychain.setPassword(service, std::string("a\0b", 3), "x");
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().code, PlatformError::Code::invalidInput);
}

// Opening a locked collection makes the keyring want its password prompt, which nobody answers
// in a test session: the keyring must refuse at once and go on answering.
// A password in a locked collection reads as locked, never as missing, and only `unlock` asks
// the keyring to open it.
TEST(PlatformKeychain, ALockedCollectionIsRefusedAtOnceAndTheKeyringGoesOn) {
    test::SecretCollection collection("Morvane test " + UUID::random().string());
    ASSERT_EQ(collection.problem(), "");
    test::RefusingPrompter prompter;
    ASSERT_EQ(prompter.problem(), "");
    const std::string service = "org.morvane.tests." + UUID::random().string();
    SecretServiceKeychain inside(collection.path());
    ASSERT_TRUE(inside.setPassword(service, "openai-api-key", "sk-inside").has_value());
    ASSERT_TRUE(inside.unlock(service).has_value());  // nothing locked: no question asked
    ASSERT_EQ(collection.lock(), "");

    SecretServiceKeychain usual;
    for (Keychain* keychain : std::initializer_list<Keychain*>{&inside, &usual}) {
        auto read = keychain->password(service, "openai-api-key");
        ASSERT_FALSE(read.has_value());
        EXPECT_TRUE(Keychain::isLocked(read.error())) << read.error().message;
    }
    EXPECT_EQ(stored(usual, service, "anthropic-api-key"), std::optional<std::string>());  // none stored: none
    auto written = inside.setPassword(service, "openai-api-key", "sk-other");
    ASSERT_FALSE(written.has_value());
    EXPECT_NE(written.error().message.find("locked"), std::string::npos) << written.error().message;
    // The prompt is refused: the collection stays locked, and says so.
    auto opened = usual.unlock(service);
    ASSERT_FALSE(opened.has_value());
    EXPECT_TRUE(Keychain::isLocked(opened.error())) << opened.error().message;
    EXPECT_FALSE(usual.password(service, "openai-api-key").has_value());

    checkContract(usual, service + ".usual");
    ASSERT_EQ(collection.unlock(), "");
    EXPECT_EQ(stored(inside, service, "openai-api-key"), std::optional<std::string>("sk-inside"));
    EXPECT_TRUE(usual.unlock(service).has_value());
    MemoryKeychain memory;
    EXPECT_TRUE(memory.unlock(service).has_value());
}
