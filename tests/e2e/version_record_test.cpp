// The version record as Windows reads it off the program file: progtool32.exe
// carries one (file version 1.0.0.2), progtool.exe none.
#include "e2e_test.h"

namespace e2e {
namespace {

// Reads the whole version resource into memory. A size of 0 and a failed read both give an empty
// block, which the test takes as no record.
std::vector<unsigned char> version_block(const fs::path& exe) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(exe.wstring().c_str(), &ignored);
    std::vector<unsigned char> block(size);
    if (size && !GetFileVersionInfoW(exe.wstring().c_str(), 0, size, block.data())) block.clear();
    return block;
}

// A value of the block, or nothing if it is not there.
std::optional<std::wstring> string_entry(std::vector<unsigned char>& block, const std::wstring& name) {
    void* value = nullptr;
    UINT length = 0;
    // The key holds language and code page in hex: 0409 is US English and 04E4 is 1252, the same
    // pair the test expects under Translation.
    std::wstring key = L"\\StringFileInfo\\040904E4\\" + name;
    if (!VerQueryValueW(block.data(), key.c_str(), &value, &length)) return std::nullopt;
    const auto* text = static_cast<const wchar_t*>(value);
    // value points into the block, so the text is copied out. length can include the terminator,
    // which is stripped below to let the result compare equal to a plain literal.
    std::wstring s(text, length);
    while (!s.empty() && s.back() == L'\0') s.pop_back();
    return s;
}

TEST(VersionRecord, AsWindowsReportsIt) {
    auto block = version_block(paths().progtool_exe);
    if (!paths().program_is_32bit) {
        EXPECT_TRUE(block.empty()) << "the 64-bit program carries no version record";
        return;
    }
    ASSERT_FALSE(block.empty()) << "no version record in " << paths().progtool_exe.string();

    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", &value, &length));
    // Must hold before the cast below, or the fields could be read past the end of the value.
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed.dwFileVersionMS, 0x00010000u);  // 1.0
    EXPECT_EQ(fixed.dwFileVersionLS, 0x00000002u);  // .0.2
    EXPECT_EQ(fixed.dwProductVersionMS, 0u);
    EXPECT_EQ(fixed.dwProductVersionLS, 0u);
    // Only the flag bits named in the mask are valid, so the others are left out of the
    // comparison.
    EXPECT_EQ(fixed.dwFileFlags & fixed.dwFileFlagsMask, 0u);
    EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed.dwFileDateMS, 0u);
    EXPECT_EQ(fixed.dwFileDateLS, 0u);

    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length));
    // One entry is two 16-bit words, language then code page; a second translation would make it 8
    // bytes.
    ASSERT_EQ(length, 4u) << "one language and code page";
    const auto* translation = static_cast<const WORD*>(value);
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 1252);

    const wchar_t* const kEmpty[] = {L"Comments",       L"CompanyName",  L"FileDescription", L"InternalName",
                                     L"LegalCopyright", L"LegalTrademarks", L"OriginalFilename", L"ProductName",
                                     L"ProductVersion"};
    for (const wchar_t* name : kEmpty) {
        SCOPED_TRACE(ui::narrow(name));
        auto v = string_entry(block, name);
        // A missing entry and an empty one are different results: the entry has to exist and hold
        // no text. The trace above names the entry that failed.
        ASSERT_TRUE(v.has_value()) << "entry missing";
        EXPECT_EQ(*v, L"");
    }
    // This text is stored apart from the binary numbers checked above, so a new version has to
    // change both here.
    EXPECT_EQ(string_entry(block, L"FileVersion"), std::optional<std::wstring>(L"1.0.0.2"));
}

}  // namespace
}  // namespace e2e
