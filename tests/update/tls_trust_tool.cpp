// Adds the update tests' certificate to the current user's trusted roots,
// or removes it again. Run as a process of its own: the certificate chain
// engine of a process that is already running does not see a root added
// meanwhile.
//
//   tls_trust_tool add|remove CERT.der
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

bool ReadFileBytes(const wchar_t* path, std::vector<BYTE>* bytes) {
  HANDLE file =
      CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart < 65536;
  if (ok) {
    bytes->resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    ok = ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) &&
         read == bytes->size();
  }
  CloseHandle(file);
  return ok;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fwprintf(stderr, L"usage: tls_trust_tool add|remove CERT.der\n");
    return 2;
  }
  const bool add = std::wcscmp(argv[1], L"add") == 0;
  std::vector<BYTE> der;
  if (!ReadFileBytes(argv[2], &der)) {
    std::fwprintf(stderr, L"cannot read %ls\n", argv[2]);
    return 1;
  }
  HCERTSTORE store =
      CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"ROOT");
  if (!store) return 1;
  PCCERT_CONTEXT cert =
      CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
  int status = 1;
  if (cert && add) {
    status = CertAddCertificateContextToStore(store, cert, CERT_STORE_ADD_REPLACE_EXISTING, nullptr)
                 ? 0
                 : 1;
  } else if (cert) {
    // The registry store keeps each root under its SHA-1 thumbprint; the key
    // goes whether or not the store's own delete works here.
    BYTE hash[20];
    DWORD size = sizeof(hash);
    PCCERT_CONTEXT found =
        CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, cert, nullptr);
    if (found) CertDeleteCertificateFromStore(found);
    if (CertGetCertificateContextProperty(cert, CERT_SHA1_HASH_PROP_ID, hash, &size)) {
      wchar_t key[128];
      int n = swprintf(key, 128, L"Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\");
      for (DWORD i = 0; i < size; i++) n += swprintf(key + n, 128 - n, L"%02X", hash[i]);
      RegDeleteKeyW(HKEY_CURRENT_USER, key);
      status = 0;
    }
  }
  if (cert) CertFreeCertificateContext(cert);
  CertCloseStore(store, 0);
  return status;
}
