// What the launchers share with the update client about the update folder: the form a
// version name must have before it becomes part of a path, and the look at programs that
// run from the program folder, which must not be swapped under them. One rule each, so
// that the client and the launchers never disagree about either.
#pragma once

// Whether a text is a version: decimal numbers joined by single dots, at most 31 characters.
bool pc_update_version_ok(const char* v);

// Whether a process other than this one runs a program file inside `folder` (a path
// ending with '/'), compared as the system names both: links and "." or ".." parts of
// the folder are resolved first.
bool pc_update_sys_other_running(const char* folder);
