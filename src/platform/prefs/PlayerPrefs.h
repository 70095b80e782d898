#pragma once
// The preferences store: int, float and string values by key, kept in an SQLite database (WAL mode)
// in the data folder. Reads come from memory; Save() commits every change since the last one in one
// transaction. Changes not yet saved are committed by Close() (a clean exit).
//
// Keys and string values are arbitrary byte strings. Every call is safe from any thread. While no
// store is open (Open never called, failed, or Close called) the calls work on memory only and the
// first one logs a warning.
#include <string>
#include <string_view>

class PlayerPrefs {
public:
    /// Opens (or creates) the store in `folder` (created when missing). A damaged database file is
    /// moved aside as "<file>.damaged-<n>" with a log line and a fresh store is used. Returns false
    /// only when no store could be opened at all; the values then live in memory for this run.
    /// A store that can be read but not written is loaded read-only (see isReadOnly).
    /// A store already open is closed first (committing its changes); the values in memory are then
    /// replaced by the contents of the new store.
    static bool Open(const std::string& folder);
    /// Commits pending changes and closes the database. The values stay readable in memory.
    static void Close();
    static bool isOpen();
    /// Open from a file that can be read but not written (a read-only file or folder): the values
    /// were loaded, changes live in memory only, and Open said once that they will not be saved.
    static bool isReadOnly();
    /// Path of the database file ("" when not open).
    static std::string path();

    /// The stored value, or `defaultValue` when the key is absent or holds another type.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    /// Sets the value (replacing one of any type) in memory and marks it for the next Save.
    static void SetInt(std::string_view key, int value);
    /// Floats come back bit for bit, including -0, infinities and NaN.
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    /// Erases every key.
    static void DeleteAll();
    /// Flush: commits every change since the last Save as one transaction. Nothing is written when
    /// nothing changed. When the commit fails the changes stay pending for the next Save.
    static void Save();
};
