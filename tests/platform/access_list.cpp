/*
 * Reads and sets a file's access list as SDDL text, names the current user as a SID string, and
 * sets or checks a file's hidden attribute. The two access list functions are a pair: what
 * AccessListOf returns can be compared as a string, and SetAccessList turns the same notation into
 * a descriptor and applies it. OurUser supplies the name to put into such a list. Failures come
 * back as an empty string or false, never as an exception of their own.
 */
#include "access_list.h"

#if defined(_WIN32)
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <memory>
#include <vector>

namespace wyrel::test {

namespace {

// Keeps only the low byte of each character, which is enough for the ASCII of SDDL and SID
// strings; null gives "".
std::string Narrow(const wchar_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += static_cast<char>(*text);
  return out;
}

}  // namespace

std::string AccessListOf(const std::filesystem::path& file) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
    return {};
  }
  LPWSTR text = nullptr;
  const bool ok = ::ConvertSecurityDescriptorToStringSecurityDescriptorW(
                      descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr) != 0;
  ::LocalFree(descriptor);
  // Copied before the system's buffer is freed. After a failed conversion text is still null,
  // which LocalFree accepts.
  const std::string out = ok ? Narrow(text) : std::string();
  ::LocalFree(text);
  return out;
}

bool SetAccessList(const std::filesystem::path& file, const std::string& list) {
  const std::wstring wide(list.begin(), list.end());
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(wide.c_str(), SDDL_REVISION_1,
                                                             &descriptor, nullptr) == 0) {
    return false;
  }
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  // The "P" of "D:P" is not part of the DACL itself but a control bit of the descriptor, so it is
  // fetched separately.
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  bool ok = ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) != 0 &&
            ::GetSecurityDescriptorControl(descriptor, &control, &revision) != 0;
  if (ok) {
    // Whether the folder's entries are inherited must be said outright: "D:P(...)" cuts them off,
    // "D:(...)" lets them in again even if the file was protected before.
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) != 0 ? PROTECTED_DACL_SECURITY_INFORMATION
                                            : UNPROTECTED_DACL_SECURITY_INFORMATION);
    // The call takes a non-const name, so it gets a writable copy. dacl points into descriptor,
    // which is therefore freed only afterwards.
    std::wstring name = file.wstring();
    ok = ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT, what, nullptr, nullptr, dacl,
                                 nullptr) == ERROR_SUCCESS;
  }
  ::LocalFree(descriptor);
  return ok;
}

std::string OurUser() {
  HANDLE token = nullptr;
  if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token) == 0) return {};
  // The first query has no buffer and only reports the size needed; the second fills it. The SID
  // pointer leads into that buffer, so the text is made while it lives.
  DWORD size = 0;
  ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  std::string out;
  if (::GetTokenInformation(token, TokenUser, buffer.data(), size, &size) != 0) {
    LPWSTR text = nullptr;
    if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text)) {
      out = Narrow(text);
      ::LocalFree(text);
    }
  }
  ::CloseHandle(token);
  return out;
}

bool Hide(const std::filesystem::path& file) {
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so without this test a missing file would look
  // hidden. The other attributes are kept by or-ing.
  return attributes != INVALID_FILE_ATTRIBUTES &&
         ::SetFileAttributesW(file.c_str(), attributes | FILE_ATTRIBUTE_HIDDEN) != 0;
}

bool IsHidden(const std::filesystem::path& file) {
  const DWORD attributes = ::GetFileAttributesW(file.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

}  // namespace wyrel::test

#endif
