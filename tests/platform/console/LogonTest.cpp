// Guessers of passwords against the honest users of the same machine.
#include "console/Console.h"

#include "platform/console/HeldLogons.h"
#include "support/TestPlatform.h"

#include <gmock/gmock.h>

#include <thread>

namespace {

using console::Console;
using console::Method;
using console::Request;
using console::Response;
using console::Status;
using testing::HasSubstr;

constexpr char HONEST_ADDRESS[] = "127.0.0.1";

// Answers the first header of that name whose value has the prefix, which picks one out of several
// Set-Cookie headers. A missing header gives the same empty text as an empty one.
std::string HeaderOf(const Response& response, std::string_view name, std::string_view startingWith = "")
{
    for (const console::Header& header : response.headers) {
        if (header.name == name && header.value.starts_with(startingWith))
            return header.value;
    }
    return "";
}

// Hands the request straight to Serve, without a network, so a test can claim whatever peer
// address it likes. The form is URL-encoded and the cookies are in the form of a Cookie header.
Response LogOn(Console& console, const std::string& form, const std::string& address = HONEST_ADDRESS,
               const std::string& cookies = "")
{
    Request request(Method::Post, "/logon");
    request.form = console::Values::FromUrlEncoded(form);
    request.cookies = console::Values::FromCookieHeader(cookies);
    request.peer = address;
    return console.Serve(request);
}

/// The cookie that marks a known device, as the browser sends it back.
std::string DeviceCookie(const Response& logon)
{
    // Without a device cookie the header is empty, and so is the answer: find gives npos, and
    // substr takes that as the whole text.
    const std::string header = HeaderOf(logon, "Set-Cookie", "device_");
    return header.substr(0, header.find(';'));
}

class Logons : public testing::Test {
protected:
    TestPlatform platform{R"({"users": [{"id": 1200, "name": "Vera", "password": "open sesame"},
                                        {"id": 1201, "name": "Olaf", "password": "his own"}]})"};
};

TEST_F(Logons, ABrowserThatLoggedOnBeforeIsNotHeldByGuessers)
{
    struct Guesser {
        const char* name;
        /// The form and the address of each guess.
        std::function<std::pair<std::string, std::string>(int)> guess;
    };
    const Guesser guessers[] = {
        {"the user's name from ever other addresses",
         [](int guess) {
             return std::pair{"user=Vera&password=wrong", "127.0.1." + std::to_string(guess)};
         }},
        {"other names from the user's own address",
         [](int guess) {
             return std::pair{"user=guess" + std::to_string(guess) + "&password=wrong", HONEST_ADDRESS};
         }},
    };
    constexpr char RIGHT[] = "user=vera&password=open+sesame";
    for (const Guesser& guesser : guessers) {
        SCOPED_TRACE(guesser.name);
        // A new console for each kind of guesser, so that failures counted in one round hold
        // nobody in the next. Both cookies must be fetched before the guessing, because afterwards
        // a logon without one is made to wait.
        Console console(platform.Repository().SessionManager());
        const std::string known = DeviceCookie(LogOn(console, RIGHT));
        const std::string others = DeviceCookie(LogOn(console, "user=Olaf&password=his+own"));
        ASSERT_THAT(known, testing::MatchesRegex("device_[0-9a-f]{16}=[0-9a-f]{32}\\.[0-9a-f]{64}"));

        // Twelve guesses are more than the three free failures of a name and the ten of an
        // address, so either kind of guesser runs into a wait.
        for (int guess = 0; guess < 12; ++guess) {
            const auto [form, address] = guesser.guess(guess);
            LogOn(console, form, address);
        }
        EXPECT_EQ(LogOn(console, RIGHT).status, Status::TooManyRequests) << "an unknown browser waits";

        const Response admitted = LogOn(console, RIGHT, HONEST_ADDRESS, known);
        EXPECT_EQ(admitted.status, Status::SeeOther);
        // The semicolon makes the comparison cover the value to its end, not just a beginning of
        // it.
        EXPECT_THAT(HeaderOf(admitted, "Set-Cookie", "device_"), HasSubstr(known.substr(known.find('=') + 1) + ";"))
            << "a known device stays the same";

        std::string changed = known;
        // Flips the lowest bit of the first character of the value: '0' becomes '1', and 'a'
        // becomes a backquote. The 64 digits after the dot stay as they were and no longer fit.
        changed[changed.find('=') + 1] ^= 1;
        const std::string cookieName = others.substr(0, others.find('='));
        // A changed value, Vera's value under the name of Olaf's cookie, and Olaf's own cookie.
        // The password is right each time, so a refusal shows that the cookie did not count as one
        // of Vera's devices.
        for (const std::string& forged : {changed, cookieName + known.substr(known.find('=')), others})
            EXPECT_EQ(LogOn(console, RIGHT, HONEST_ADDRESS, forged).status, Status::TooManyRequests) << forged;
        EXPECT_EQ(LogOn(console, RIGHT, HONEST_ADDRESS, known).status, Status::SeeOther);
    }
}

TEST_F(Logons, TheCookieOfAKnownDeviceIsTheLogonsAlone)
{
    Console console(platform.Repository().SessionManager());
    EXPECT_EQ(HeaderOf(LogOn(console, "user=Vera&password=wrong"), "Set-Cookie"), "");
    const std::string cookie = HeaderOf(LogOn(console, "user=Vera&password=open+sesame"), "Set-Cookie", "device_");
    // The path keeps the browser from sending the cookie with other pages. 34560000 seconds are
    // 400 days.
    EXPECT_THAT(cookie, testing::EndsWith("; Path=/logon; Max-Age=34560000; HttpOnly; SameSite=Strict"));

    // The key is the store's, so that a browser stays known when the console starts again.
    Console again(platform.Repository().SessionManager(), platform.Repository().ConsoleKey());
    const std::string known = DeviceCookie(LogOn(again, "user=Vera&password=open+sesame"));
    Console restarted(platform.Repository().SessionManager(), platform.Repository().ConsoleKey());
    // Five failures use up the free ones of the name Vera, so the logon below gets through only if
    // the restarted console recognises the cookie that the one before it gave out.
    for (int guess = 0; guess < 5; ++guess)
        LogOn(restarted, "user=Vera&password=wrong", "127.0.1.1");
    EXPECT_EQ(LogOn(restarted, "user=Vera&password=open+sesame", HONEST_ADDRESS, known).status, Status::SeeOther);
}

TEST(UnknownLogons, AreCheckedAFewAtATime)
{
    const auto logons = MakeObject<HeldLogons>();
    // The test keeps the key that it gives the console, so that it can make a cookie itself
    // further down. No logon succeeds in this test, so the console would hand none out.
    const console::KnownDevices::Key key = console::KnownDevices::RandomKey();
    Console console(CComPtr<ISSessionManager>(logons), key);

    std::vector<std::thread> guessers;
    guessers.reserve(Console::UNKNOWN_LOGONS_AT_ONCE);
    for (int guesser = 0; guesser < Console::UNKNOWN_LOGONS_AT_ONCE; ++guesser) {
        // Each guesser has a name and an address of its own, so no wait for failures gets in the
        // way. The index is captured by value because the loop goes on changing it while the
        // threads run.
        guessers.emplace_back([&, guesser] {
            const std::string address = "127.0.1." + std::to_string(guesser);
            EXPECT_EQ(LogOn(console, "user=guess" + std::to_string(guesser), address).status, Status::Forbidden);
        });
    }
    // Until all the places are taken, the next logon might still find one free, and its answer
    // would depend on timing.
    logons->WaitForHeld(Console::UNKNOWN_LOGONS_AT_ONCE);

    const Response busy = LogOn(console, "user=Vera&password=x", "127.0.2.1");
    EXPECT_EQ(busy.status, Status::Unavailable);
    EXPECT_EQ(HeaderOf(busy, "Retry-After"), "1");
    EXPECT_THAT(busy.body, HasSubstr("value=\"Vera\""));
    const std::string known = console::KnownDevices(key).CookieFor(L"Vera");
    EXPECT_EQ(LogOn(console, "user=Vera&password=x", "127.0.2.1", known.substr(0, known.find(';'))).status,
              Status::Forbidden)
        << "a known device is checked whatever the guessers do";

    // The threads must be let go before they are joined, or join would wait for logons that are
    // still held.
    logons->LetGo();
    for (std::thread& guesser : guessers)
        guesser.join();
    // The same request that was turned away as busy is now checked and refused, so the guessers'
    // places were given back.
    EXPECT_EQ(LogOn(console, "user=Vera&password=x", "127.0.2.1").status, Status::Forbidden);
}

TEST_F(Logons, RightLogonsAsOneUserArePacedFromAKnownBrowserToo)
{
    constexpr char RIGHT[] = "user=Vera&password=open+sesame";
    Console console(platform.Repository().SessionManager());
    const std::string known = DeviceCookie(LogOn(console, RIGHT));
    // The logon that fetched the cookie came from an unknown browser and counted there, so the
    // device still has its whole burst.
    for (long logon = 0; logon < console::LogonThrottle::PER_USER.burst; ++logon)
        EXPECT_EQ(LogOn(console, RIGHT, HONEST_ADDRESS, known).status, Status::SeeOther) << logon;

    const Response paced = LogOn(console, RIGHT, HONEST_ADDRESS, known);
    EXPECT_EQ(paced.status, Status::TooManyRequests);
    EXPECT_THAT(paced.body, testing::AllOf(HasSubstr("too many logons as this user"), HasSubstr("value=\"Vera\"")));
    const std::string wait = HeaderOf(paced, "Retry-After");
    EXPECT_THAT(wait, testing::MatchesRegex("[0-9]+"));
    // A bound and not an equality, as part of the interval may have passed by now. The leading 0
    // lets stol read an empty header as 0 instead of throwing; the base stays ten.
    EXPECT_LE(std::stol("0" + wait), console::LogonThrottle::PER_USER.interval.count());

    EXPECT_EQ(LogOn(console, RIGHT, "127.0.3.1").status, Status::SeeOther) << "other browsers have a pace of their own";
    // Olaf comes from the very address that Vera used, so the pace belongs to the user and not to
    // the address.
    EXPECT_EQ(LogOn(console, "user=Olaf&password=his+own", HONEST_ADDRESS).status, Status::SeeOther);
}

} // namespace
