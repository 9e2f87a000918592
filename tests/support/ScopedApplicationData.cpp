/*
 * Redirects the user's application-data and documents locations to a fresh temporary folder for
 * the object's lifetime. On Windows it rewrites the AppData and Personal entries of the current
 * user's shell folder settings; elsewhere it sets HOME. The constructor records the previous
 * values before changing anything. The destructor uses inPlace to decide whether to restore them,
 * then deletes the folder.
 */
#include "ScopedApplicationData.h"

#include "TemporaryFolder.h"

#include <cstdlib>

#if JUCE_WINDOWS
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace
{
constexpr const wchar_t* shellFolders =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

/** A user's folder (L"AppData", L"Personal" for the documents) as the shell's folder settings
    hold it, unexpanded. */
bool readSetting(const wchar_t* name, std::wstring& value)
{
    // RegGetValueW takes the size in bytes. A value longer than 2048 wide characters makes the
    // call fail, and readSetting returns false.
    wchar_t text[2048];
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, shellFolders, name,
                     RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, text,
                     &size) != ERROR_SUCCESS)
        return false;
    value = text;
    return true;
}

bool writeSetting(const wchar_t* name, const std::wstring& value)
{
    // The byte count includes the terminating null: a 10-character path is 22 bytes.
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return RegSetKeyValueW(HKEY_CURRENT_USER, shellFolders, name, REG_EXPAND_SZ, value.c_str(),
                           bytes) == ERROR_SUCCESS;
}
} // namespace
#endif

ScopedApplicationData::ScopedApplicationData()
    : folder(makeTemporaryFolder(juce::String::fromUTF8("quillmere t\xc3\xabst \xcf\x88")))
{
    if (!folder.isDirectory())
        return;
#if JUCE_WINDOWS
    // Both old values must be read before anything is written, so the destructor has values to
    // write back.
    hadPrevious = readSetting(L"AppData", previous) && readSetting(L"Personal", previousDocuments);
    const auto documents = folder.getChildFile("Documents");
    // The Documents subfolder is created before Personal is pointed at it. A failed read skips
    // every write through the && chain.
    inPlace = hadPrevious && documents.createDirectory() &&
              writeSetting(L"AppData", folder.getFullPathName().toWideCharPointer()) &&
              writeSetting(L"Personal", documents.getFullPathName().toWideCharPointer());
#else
    if (const char* home = std::getenv("HOME"))
    {
        hadPrevious = true;
        previous = home;
    }
    // The overwrite flag of 1 replaces any existing HOME.
    inPlace = ::setenv("HOME", folder.getFullPathName().toRawUTF8(), 1) == 0;
#endif
}

ScopedApplicationData::~ScopedApplicationData()
{
    // Only a setting this changed is put back: one left as it was stays untouched.
    if (inPlace)
    {
#if JUCE_WINDOWS
        writeSetting(L"AppData", previous);
        writeSetting(L"Personal", previousDocuments);
#else
        // HOME is removed again when none was set before, rather than being set to an empty value.
        if (hadPrevious)
            ::setenv("HOME", previous.c_str(), 1);
        else
            ::unsetenv("HOME");
#endif
    }
    // The folder is deleted even when redirecting failed.
    folder.deleteRecursively();
}
