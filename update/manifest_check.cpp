#include "update/manifest_check.h"

#include <windows.h>
#include <winhttp.h>

#include <cstring>
#include <cwchar>
#include <map>
#include <vector>

#include "update/update_text.h"

bool IsUpdateServiceHost(const wchar_t* host, const wchar_t* updateHost) {
  if (!host || !updateHost || !*updateHost) return false;
  if (std::wcscmp(host, updateHost) == 0) return true;
  // The prefix test must come first: it fails on a host shorter than four characters, so host + 4
  // is never read past the terminator.
  return std::wcsncmp(host, L"www.", 4) == 0 && std::wcscmp(host + 4, updateHost) == 0;
}

namespace {

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// The five predefined entities and character references; false for any
// other entity.
bool DecodeAttribute(const std::string& raw, std::string* value) {
  value->clear();
  for (size_t i = 0; i < raw.size(); i++) {
    // XML does not allow a bare '<' inside an attribute value.
    if (raw[i] == '<') return false;
    if (raw[i] != '&') {
      value->push_back(raw[i]);
      continue;
    }
    const size_t end = raw.find(';', i);
    if (end == std::string::npos) return false;
    // In "a&amp;b" the '&' is at 1 and the ';' at 5, so the entity is the 3 characters from 2,
    // "amp". Then i becomes 5 and the loop goes on at 'b', giving "a&b".
    const std::string entity = raw.substr(i + 1, end - i - 1);
    if (entity == "amp")
      value->push_back('&');
    else if (entity == "lt")
      value->push_back('<');
    else if (entity == "gt")
      value->push_back('>');
    else if (entity == "quot")
      value->push_back('"');
    else if (entity == "apos")
      value->push_back('\'');
    else
      return false;  // character references could spell a look-alike
    i = end;
  }
  return true;
}

struct Tag {
  std::string name;
  std::map<std::string, std::string> attributes;
  bool closing = false;      // </name>
  bool selfClosing = false;  // <name ... />
};

// Parses the tag starting at text[at] == '<' (not a comment or declaration);
// at ends after its '>'.
bool ParseTag(const std::string& text, size_t& at, Tag* tag) {
  size_t i = at + 1;
  if (i < text.size() && text[i] == '/') {
    tag->closing = true;
    i++;
  }
  const size_t nameStart = i;
  while (i < text.size() && IsNameChar(text[i])) i++;
  if (i == nameStart) return false;
  tag->name = text.substr(nameStart, i - nameStart);
  for (;;) {
    while (i < text.size() && IsXmlSpace(text[i])) i++;
    if (i >= text.size()) return false;
    if (text[i] == '>') break;
    // Steps onto the '>' so that both ways out of the loop leave i there. A closing tag is kept
    // out of this branch, so "</a/>" is refused below.
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '>' && !tag->closing) {
      tag->selfClosing = true;
      i++;
      break;
    }
    // After its name and white space a closing tag may only end; it has no attributes.
    if (tag->closing) return false;
    const size_t attrStart = i;
    while (i < text.size() && IsNameChar(text[i])) i++;
    if (i == attrStart) return false;
    const std::string attr = text.substr(attrStart, i - attrStart);
    while (i < text.size() && IsXmlSpace(text[i])) i++;
    if (i >= text.size() || text[i] != '=') return false;
    i++;
    while (i < text.size() && IsXmlSpace(text[i])) i++;
    if (i >= text.size() || (text[i] != '"' && text[i] != '\'')) return false;
    const char quote = text[i++];
    // The value ends at the same kind of quote that opened it, so a '>' or the other quote inside
    // it does not end the tag or the value.
    const size_t end = text.find(quote, i);
    if (end == std::string::npos) return false;
    std::string value;
    if (!DecodeAttribute(text.substr(i, end - i), &value)) return false;
    // emplace does not overwrite an existing key but reports false, which is how a repeated
    // attribute is found.
    if (!tag->attributes.emplace(attr, value).second) return false;
    i = end + 1;
  }
  // The caller's position moves only on success; every failure above returns with at unchanged.
  at = i + 1;
  return true;
}

bool IsHttpsAddressOnHost(const std::string& uri, const wchar_t* updateHost) {
  const std::wstring wide = Utf8ToWide(uri);
  if (wide.empty() || wide.size() > 2048) return false;
  wchar_t host[256] = L"";
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof(parts);
  parts.lpszHostName = host;
  parts.dwHostNameLength = 256;
  // With a buffer and its length set, the host is copied out and terminated. A host that does not
  // fit in 256 characters makes the call fail, and so the check.
  if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) return false;
  return parts.nScheme == INTERNET_SCHEME_HTTPS && IsUpdateServiceHost(host, updateHost);
}

}  // namespace

bool ManifestNamesPackage(const std::string& manifest, const std::string& name,
                          const std::string& publisher, const wchar_t* updateHost) {
  std::vector<std::string> open;  // names of the elements not closed yet
  bool sawRoot = false;
  int mainElements = 0;
  Tag main;
  size_t at = 0;
  while ((at = manifest.find('<', at)) != std::string::npos) {
    auto skipTo = [&](const char* end) {
      const size_t found = manifest.find(end, at);
      if (found == std::string::npos) return false;
      at = found + std::strlen(end);
      return true;
    };
    if (manifest.compare(at, 4, "<!--") == 0) {
      if (!skipTo("-->")) return false;
    } else if (manifest.compare(at, 9, "<![CDATA[") == 0) {
      if (!skipTo("]]>")) return false;
    } else if (manifest.compare(at, 2, "<?") == 0) {
      if (!skipTo("?>")) return false;
    } else if (manifest.compare(at, 2, "<!") == 0) {
      return false;  // a document type could define entities
    } else {
      Tag tag;
      if (!ParseTag(manifest, at, &tag)) return false;
      if (tag.closing) {
        if (open.empty() || open.back() != tag.name) return false;
        open.pop_back();
        continue;
      }
      // Every address the installer may fetch (the manifest's own, the
      // main package's, dependencies and optional packages) stays on the
      // update service.
      const auto uri = tag.attributes.find("Uri");
      if (uri != tag.attributes.end() && !IsHttpsAddressOnHost(uri->second, updateHost))
        return false;
      if (open.empty()) {
        if (sawRoot || tag.name != "AppInstaller") return false;
        sawRoot = true;
      } else if (open.size() == 1 && (tag.name == "MainPackage" || tag.name == "MainBundle")) {
        main = tag;
        mainElements++;
      }
      if (!tag.selfClosing) open.push_back(tag.name);
    }
  }
  if (!sawRoot || !open.empty() || mainElements != 1) return false;
  auto attribute = [&](const char* key) -> const std::string* {
    auto it = main.attributes.find(key);
    return it == main.attributes.end() ? nullptr : &it->second;
  };
  const std::string* declaredName = attribute("Name");
  const std::string* declaredPublisher = attribute("Publisher");
  // Its address, as every other, was checked against the update service.
  return declaredName && *declaredName == name && declaredPublisher &&
         *declaredPublisher == publisher && attribute("Uri") != nullptr;
}
