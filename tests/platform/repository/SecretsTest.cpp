/*
 * Checks the key file that protects stored secrets, and the hashing of passwords. A store made as
 * New writes the key, and one opened as Existing must find that same key to decrypt or to derive
 * the same keys again. The last test lets HashPassword use up hashes that were worked out
 * beforehand and compares them with one made on the spot.
 */
#include "repository/Secrets.h"

#include "com/Boundary.h"
#include "host/TemporaryFolder.h"

#include <gmock/gmock.h>

#include <fstream>

namespace repository {
namespace {

namespace fs = std::filesystem;

TEST(Secrets, OnlyTheStoresOwnKeyDecrypts)
{
    const host::TemporaryFolder folder;
    const std::string encrypted = Secrets(folder.Path() / "key", Secrets::Store::New).Encrypt("open sesame");
    // Access to the key is for its owner alone.
    EXPECT_EQ(fs::status(folder.Path() / "key").permissions(), fs::perms::owner_read | fs::perms::owner_write);

    const Secrets reopened(folder.Path() / "key", Secrets::Store::Existing);
    EXPECT_EQ(reopened.Decrypt(encrypted), "open sesame");
    EXPECT_EQ(reopened.Decrypt(reopened.Encrypt("")), "");
    // The same text encrypts differently each time, so equal secrets cannot be told from what is
    // stored.
    EXPECT_NE(reopened.Encrypt("open sesame"), encrypted);

    // Also creates the key that the next line opens as Existing, so the two must keep this order.
    EXPECT_THROW(Secrets(folder.Path() / "other", Secrets::Store::New).Decrypt(encrypted), ComError);
    EXPECT_NE(Secrets(folder.Path() / "other", Secrets::Store::Existing).DerivedKey("console_"),
              reopened.DerivedKey("console_"));
    // An empty text, a lost beginning, a lost end and a character too many must each raise an
    // error and not give a wrong text.
    for (const std::string& damaged : {std::string(), encrypted.substr(4), encrypted.substr(0, 44), '!' + encrypted})
        EXPECT_THROW(reopened.Decrypt(damaged), ComError) << damaged;
}

TEST(Secrets, EachPurposeHasAKeyOfItsOwn)
{
    const host::TemporaryFolder folder;
    const auto key = Secrets(folder.Path() / "key", Secrets::Store::New).DerivedKey("console_");
    const Secrets reopened(folder.Path() / "key", Secrets::Store::Existing);
    EXPECT_EQ(reopened.DerivedKey("console_"), key);
    EXPECT_NE(reopened.DerivedKey("console."), key);
    // The purposes above have eight characters; this one has seven and is refused.
    EXPECT_THROW(reopened.DerivedKey("console"), ComError);
}

TEST(Secrets, AMissingOrDamagedKeyIsNeverReplaced)
{
    const host::TemporaryFolder folder;
    const fs::path key = folder.Path() / "key";
    EXPECT_THROW(Secrets(key, Secrets::Store::Existing), ComError);
    EXPECT_FALSE(fs::exists(key));

    std::ofstream(key) << "short";
    // Even New must not write over a key that is there, since whatever was encrypted with it would
    // be lost.
    EXPECT_THROW(Secrets(key, Secrets::Store::New), ComError);
    EXPECT_EQ(fs::file_size(key), 5);
}

TEST(Secrets, AHashMatchesOnlyItsPassword)
{
    const std::string hash = HashPassword(L"smørrebrød");
    EXPECT_THAT(hash, testing::StartsWith("$argon2id$"));
    EXPECT_TRUE(VerifyPassword(hash, L"smørrebrød"));
    EXPECT_FALSE(VerifyPassword(hash, L"Smørrebrød"));
    // An empty hash matches no password, not even the empty one.
    EXPECT_FALSE(VerifyPassword("", L""));
}

TEST(PreparedHashes, EachServesOneHashOfItsPasswordWithASaltOfItsOwn)
{
    std::vector<std::string> hashes;
    {
        // The inner block ends the life of the prepared hashes, so the later hash of the same
        // password is made without them. Two are prepared for "same" and one for "other".
        PreparedHashes prepared({L"same", L"other", L"same"});
        // The third "same" finds none left and is hashed on the spot; the caller sees no
        // difference.
        for (const wchar_t* password : {L"same", L"same", L"same", L"other"})
            hashes.push_back(HashPassword(password));
        EXPECT_EQ(prepared.Take(L"same"), std::nullopt);
        EXPECT_EQ(prepared.Take(L"other"), std::nullopt);
    }
    EXPECT_THAT(hashes, testing::Each(testing::StartsWith("$argon2id$")));
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(VerifyPassword(hashes[i], L"same"));
        EXPECT_FALSE(VerifyPassword(hashes[i], L"other"));
    }
    EXPECT_TRUE(VerifyPassword(hashes[3], L"other"));
    EXPECT_NE(hashes[0], hashes[1]);
    EXPECT_NE(hashes[1], hashes[2]);

    // Worked out otherwise than one that is hashed when it is set, and written alike: its parameters, salt and hash.
    const std::string now = HashPassword(L"same");
    const auto parameters = [](const std::string& hash) {
        // Cuts at the last $ but one, which takes off salt and hash and leaves the algorithm and
        // its parameters.
        return hash.substr(0, hash.rfind('$', hash.rfind('$') - 1));
    };
    EXPECT_EQ(parameters(hashes[0]), parameters(now));
    EXPECT_EQ(hashes[0].size(), now.size());
    EXPECT_GE(PreparedHashes::AtOnce(), 1U);
    EXPECT_LE(PreparedHashes::AtOnce(), 16U);
}

} // namespace
} // namespace repository
