// Test tool for the end-to-end tests of https: puts a certificate into, or
// takes it out of, the current user's trusted root certificates of the Wine
// prefix (what `certutil -user -addstore Root FILE` does on Windows).
//   certificate_store add FILE     FILE: one DER certificate
//   certificate_store remove FILE
// Exit code 0 on success; a line on stderr says what failed.
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace
{
bool readFile (const wchar_t* path, std::vector<BYTE>& bytes)
{
    FILE* file = _wfopen (path, L"rb");

    if (file == nullptr)
        return false;

    BYTE buffer[4096];
    size_t got = 0;

    while ((got = fread (buffer, 1, sizeof (buffer), file)) > 0)
        bytes.insert (bytes.end(), buffer, buffer + got);

    fclose (file);
    return ! bytes.empty();
}
} // namespace

int wmain (int argc, wchar_t** argv)
{
    if (argc != 3 || (wcscmp (argv[1], L"add") != 0 && wcscmp (argv[1], L"remove") != 0))
    {
        fputs ("usage: certificate_store add|remove FILE\n", stderr);
        return 2;
    }

    std::vector<BYTE> der;

    if (! readFile (argv[2], der))
    {
        fputs ("cannot read the certificate file\n", stderr);
        return 1;
    }

    PCCERT_CONTEXT certificate = CertCreateCertificateContext (X509_ASN_ENCODING, der.data(), (DWORD) der.size());

    if (certificate == nullptr)
    {
        fprintf (stderr, "not a DER certificate (error %lu)\n", GetLastError());
        return 1;
    }

    HCERTSTORE root = CertOpenStore (CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    bool done = false;

    if (root != nullptr && wcscmp (argv[1], L"add") == 0)
    {
        done = CertAddCertificateContextToStore (root, certificate, CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    }
    else if (root != nullptr)
    {
        // The store keeps each certificate under a registry key named by its
        // SHA-1 thumbprint. (Wine's CertDeleteCertificateFromStore on this
        // store answers success and leaves the key.)
        BYTE hash[20];
        DWORD size = sizeof (hash);

        if (CertGetCertificateContextProperty (certificate, CERT_SHA1_HASH_PROP_ID, hash, &size) && size == sizeof (hash))
        {
            wchar_t key[128] = L"Software\\Microsoft\\SystemCertificates\\Root\\Certificates\\";

            for (BYTE b : hash)
                swprintf (key + wcslen (key), 3, L"%02X", b);

            const LSTATUS status = RegDeleteKeyW (HKEY_CURRENT_USER, key);
            done = status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
            SetLastError ((DWORD) status);
        }
    }

    if (! done)
        fprintf (stderr, "the root store refused it (error %lu)\n", GetLastError());

    if (root != nullptr)
        CertCloseStore (root, 0);

    CertFreeCertificateContext (certificate);
    return done ? 0 : 1;
}
