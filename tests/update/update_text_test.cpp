// The version document's member reading, the version comparison, the
// once-a-day rule and the installer manifest's identity check, as tables.
#include <gtest/gtest.h>

#include <string>

#include "update/manifest_check.h"
#include "update/update_text.h"

namespace {

// Feeds fixed strings and dates to the update code's reading and comparing functions, so no
// server, window or settings file takes part. The larger tests loop over a table of input and
// expected answer, with a trace that names the row; since they use expectations, one bad row does
// not hide those after it. The manifest rows are mostly built by Manifest(), which supplies an
// acceptable root so that the part under test decides the answer. The tests share no state, and
// only GetTodayYmd depends on the clock.
struct JsonCase {
  const wchar_t* text;
  const wchar_t* key;
  const wchar_t* value;
};

// The function behaves as a text search for the quoted key, not as a JSON parser: a nested member
// that comes first wins, and the value ends at the next quote, even an escaped one. In the note
// row a backslash stands between the word version and its closing quote, so that mention does not
// match and the real member gives 1. Anything not found or not closed gives an empty string.
TEST(ExtractJsonStringValue, ReadsTheFirstStringMember) {
  const JsonCase cases[] = {
      {L"{\"version\":\"1.4.3.243\"}", L"version", L"1.4.3.243"},
      {L"{\"version\" \t:\r\n \"1.0\"}", L"version", L"1.0"},
      {L"{\"version\"  \"2.0\"}", L"version", L"2.0"},  // no colon needed
      {L"{\"version\": 5}", L"version", L""},           // not a string
      {L"{\"other\": \"x\"}", L"version", L""},
      {L"{\"version\": \"unterminated}", L"version", L""},
      {L"{\"version\": \"", L"version", L""},              // quote is the last character
      {L"{\"version\": \"a\\\"b\"}", L"version", L"a\\"},  // escapes are not decoded
      {L"{\"old\": {\"version\": \"9\"}, \"version\": \"1\"}", L"version", L"9"},  // first wins
      {L"{\"note\": \"see \\\"version\\\"\", \"version\": \"1\"}", L"version", L"1"},
      {L"{\"appinstaller_url\": \"https://h/a?b=1\"}", L"appinstaller_url", L"https://h/a?b=1"},
      {L"", L"version", L""},
  };
  for (const JsonCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "text: " << testing::PrintToString(std::wstring(c.text)));
    EXPECT_EQ(ExtractJsonStringValue(c.text, c.key), c.value);
  }
}

TEST(IsNewerVersion, ComparesNumbersFieldByField) {
  const struct {
    const wchar_t* remote;
    bool newer;
  } cases[] = {
      {L"1.4.3.243", true},         {L"1.10.0.0", true},   {L"2.0.0.0", true},
      {L"1.4.3.242", false},        {L"1.4.2.999", false}, {L"1.4.3", false},
      {L"v1.4.3.243", false},       {L"0.0.0.0", false},   {L" 1.4.3.243", true},
      {L"1.4.3.243-beta", true},    {L"1. 4.3.243", true}, {L"1 .4.3.243", false},
      {L"99999999999.0.0.0", true}, {L"-1.9.9.9", false},  {L"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.remote)));
    EXPECT_EQ(IsNewerVersion(c.remote, L"1.4.3.242"), c.newer);
  }
  EXPECT_FALSE(IsNewerVersion(L"9.9.9.9", L"1.4.3")) << "the running version is not four numbers";
}

// Dates are plain numbers in year, month, day order. A last date of 0 counts as due, and the
// switch overrides the date.
TEST(AutomaticUpdateCheck, RunsOnceADayWhenSwitchedOn) {
  EXPECT_TRUE(IsAutomaticUpdateCheckDue(true, 0, 20261219));
  EXPECT_TRUE(IsAutomaticUpdateCheckDue(true, 20261218, 20261219));
  EXPECT_FALSE(IsAutomaticUpdateCheckDue(true, 20261219, 20261219));
  EXPECT_FALSE(IsAutomaticUpdateCheckDue(false, 0, 20261219));
  const int today = GetTodayYmd();
  EXPECT_GT(today, 20200101);
  // For 20261219 the remainder by 100 is the day, 19, and dividing by 100 first leaves the month,
  // 12.
  EXPECT_LE(today % 100, 31);
  EXPECT_LE(today / 100 % 100, 12);
}

// Each refused host rules out a looser comparison: updates.example.evil a prefix match,
// xupdates.example a suffix match and Updates.example one that ignores case.
TEST(UpdateServiceHost, IsTheHostOrItsWwwFormExactly) {
  EXPECT_TRUE(IsUpdateServiceHost(L"updates.example", L"updates.example"));
  EXPECT_TRUE(IsUpdateServiceHost(L"www.updates.example", L"updates.example"));
  EXPECT_FALSE(IsUpdateServiceHost(L"Updates.example", L"updates.example"));
  EXPECT_FALSE(IsUpdateServiceHost(L"evil.example", L"updates.example"));
  EXPECT_FALSE(IsUpdateServiceHost(L"updates.example.evil", L"updates.example"));
  EXPECT_FALSE(IsUpdateServiceHost(L"xupdates.example", L"updates.example"));
  EXPECT_FALSE(IsUpdateServiceHost(L"", L"updates.example"));
}

// Wraps main in a root whose own address is on the update host. The text after main is 17
// characters long, counting both line breaks; the unclosed root row cuts off exactly that many, so
// a change to this ending must change that number too.
std::string Manifest(const std::string& main) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
         "<AppInstaller xmlns=\"http://schemas.microsoft.com/appx/appinstaller/2018\" "
         "Version=\"1.4.3.243\" Uri=\"https://updates.example/Brimvale.appinstaller\">\n" +
         main + "\n</AppInstaller>\n";
}

// The identity counts only in a single MainPackage or MainBundle directly under an AppInstaller
// root. The same attributes in a comment, in a dependency or one level deeper are refused, and so
// are two main elements even when both are good. Addresses are held to https and the update host
// throughout: in the root, the main element, dependencies and optional packages.
TEST(ManifestNamesPackage, ComparesTheMainElementsAttributesExactly) {
  const std::string good =
      "<MainPackage Name=\"Pkg\" Publisher=\"CN=Pub\" Version=\"1.4.3.243\" "
      "Uri=\"https://updates.example/Brimvale.msix\" />";
  // Several rows are valid XML and still refused. P&#107;g would decode to Pkg, but a character
  // reference is not accepted in the name, while &amp; in an address is. A document type is
  // refused whatever follows it. With a repeated Name the second one matches, so a reader that
  // keeps the last value would wrongly accept that row.
  const struct {
    const char* what;
    // In the row cut to 200 characters, the XML declaration and root tag take 186 with their line
    // breaks, so the text stops 14 characters into the MainPackage tag, after the N of Name.
    // Longer text in Manifest() would move the cut into the root.
    std::string manifest;
    bool accepted;
  } cases[] = {
      {"main package", Manifest(good), true},
      {"main bundle",
       Manifest("<MainBundle Publisher='CN=Pub' Name='Pkg' "
                "Uri='https://www.updates.example/b.msixbundle'></MainBundle>"),
       true},
      {"entities decoded",
       Manifest("<MainPackage Name=\"Pkg\" Publisher=\"CN=Pub\" "
                "Uri=\"https://updates.example/a?x=1&amp;y=2\"/>"),
       true},
      {"identity only in a comment",
       Manifest(
           "<!-- <MainPackage Name=\"Pkg\" Publisher=\"CN=Pub\" "
           "Uri=\"https://updates.example/a\"/> -->"
           "<MainPackage Name=\"Other\" Publisher=\"CN=Pub\" Uri=\"https://updates.example/a\"/>"),
       false},
      {"identity in an unrelated element",
       Manifest("<Dependencies><Package Name=\"Pkg\" Publisher=\"CN=Pub\" "
                "Uri=\"https://updates.example/a\"/></Dependencies>"),
       false},
      {"name differs in case",
       Manifest("<MainPackage Name=\"pkg\" Publisher=\"CN=Pub\" "
                "Uri=\"https://updates.example/a\"/>"),
       false},
      {"longer name",
       Manifest("<MainPackage Name=\"Pkg2\" Publisher=\"CN=Pub\" "
                "Uri=\"https://updates.example/a\"/>"),
       false},
      {"publisher missing",
       Manifest("<MainPackage Name=\"Pkg\" Uri=\"https://updates.example/a\"/>"), false},
      {"package on another host",
       Manifest("<MainPackage Name=\"Pkg\" Publisher=\"CN=Pub\" "
                "Uri=\"https://evil.example/a.msix\"/>"),
       false},
      {"package over plain http",
       Manifest("<MainPackage Name=\"Pkg\" Publisher=\"CN=Pub\" "
                "Uri=\"http://updates.example/a.msix\"/>"),
       false},
      {"package address missing", Manifest("<MainPackage Name=\"Pkg\" Publisher=\"CN=Pub\"/>"),
       false},
      {"two main elements", Manifest(good + good), false},
      {"repeated attribute",
       Manifest("<MainPackage Name=\"Other\" Name=\"Pkg\" Publisher=\"CN=Pub\" "
                "Uri=\"https://updates.example/a\"/>"),
       false},
      {"character reference",
       Manifest("<MainPackage Name=\"P&#107;g\" Publisher=\"CN=Pub\" "
                "Uri=\"https://updates.example/a\"/>"),
       false},
      {"document type", "<!DOCTYPE x [<!ENTITY n \"Pkg\">]>" + Manifest(good), false},
      {"other root", "<Other>" + good + "</Other>", false},
      {"nested deeper", Manifest("<X>" + good + "</X>"), false},
      {"unclosed root", Manifest(good).substr(0, Manifest(good).size() - 17), false},
      {"cut inside a tag", Manifest(good).substr(0, 200), false},
      {"plain text", "Name=\"Pkg\" Publisher=\"CN=Pub\"", false},
      {"dependency on the update host",
       Manifest(good + "<Dependencies><Package Name=\"Dep\" Publisher=\"CN=Dep\" "
                       "Uri=\"https://updates.example/dep.msix\"/></Dependencies>"),
       true},
      {"dependency on another host",
       Manifest(good + "<Dependencies><Package Name=\"Dep\" Publisher=\"CN=Dep\" "
                       "Uri=\"https://evil.example/dep.msix\"/></Dependencies>"),
       false},
      {"optional package over plain http",
       Manifest(good + "<OptionalPackages><Bundle Name=\"Opt\" Publisher=\"CN=Pub\" "
                       "Uri=\"http://updates.example/opt.msixbundle\"/></OptionalPackages>"),
       false},
      {"manifest address on another host",
       "<AppInstaller Version=\"1.4.3.243\" Uri=\"https://evil.example/B.appinstaller\">" + good +
           "</AppInstaller>",
       false},
      {"closing tag of another name", Manifest(good + "<Dependencies></OptionalPackages>"), false},
      {"root closed by another name",
       "<AppInstaller Uri=\"https://updates.example/B.appinstaller\">" + good + "</Other>", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Package, publisher and host are the same for each row. The host is passed without www, so
    // the bundle row also shows that the www form is accepted inside a manifest.
    EXPECT_EQ(ManifestNamesPackage(c.manifest, "Pkg", "CN=Pub", L"updates.example"), c.accepted);
  }
}

}  // namespace
