// The system's debug console: where the engine's log lines go. A run writes them into a log
// file (replaced at each start) and, when asked, to standard error as well; with neither they go
// nowhere.
#pragma once
#include <cstddef>
#include <string>

namespace host {

// Makes the log's folder when missing and starts the log file at path afresh; false with the
// reason in *error when the file cannot be made (the log then goes on as it was).
bool log_open(const std::string& path, std::string* error = nullptr);
// Closes the log file; later lines reach only standard error (when echoed) and a capture.
void log_close();
// Whether every log line is also written to standard error.
void log_set_echo(bool to_stderr);
// Appends text to the log as one record: a record that does not end its line is ended with a
// line end. Any thread.
void log_write(const char* text, size_t length);
// The text as it may stand in a message line: valid UTF-8 passes, every other byte and every
// control character is written as \xNN, and so is each byte of a code point that prints nothing
// (a format character such as a zero-width space, a direction mark or a byte order mark, or a
// line or paragraph separator).
std::string log_printable(const std::string& text);
// While sink is not null, every text logged is also appended to *sink (tests); null stops it.
void log_capture(std::string* sink);

}  // namespace host
