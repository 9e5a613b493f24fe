// Where a shortcut entry leads: the shell's Start Menu folder, the command text of a shortcut
// file, its split into program and arguments, the shell's ':' aliases
// (HKLM\SOFTWARE\Microsoft\Shell\Rai\<alias> "1"), and the user-interface language. Built into
// both deliverables.
//
// A shortcut file is a small text file: everything up to and including the first '#' (the
// length of the command, which bounds how much of it is read) is skipped, the command text
// follows up to the end of the line, one byte per character.
#pragma once

#include "ppc/files.h"
#include "ppc/user.h"

enum : int {
  kCommandTextLength = 259,
  kProgramLength = 259,
  kArgumentsLength = 127,
  kAliasValueLength = 127,
};

// The Start Menu folder (special folder 11) with a backslash at its end.
void StartMenuPath(HWND owner, WCHAR (&path)[MAX_PATH]);
// The command text of the shortcut file at `path`; empty when it cannot be opened or has no '#'.
void ReadLinkTarget(const WCHAR* path, WCHAR (&text)[kCommandTextLength + 1]);
// Splits a command text into the program (".EXE" ends it and is written ".exe"; a blank ends it
// unless the text starts with a quote) and the arguments. `arguments` may be null.
void SplitCommandLine(const WCHAR* text, WCHAR (&program)[kProgramLength + 1],
                      WCHAR (*arguments)[kArgumentsLength + 1]);
// The alias's command text split into program and arguments; both empty when the alias has no
// key or an empty value. `arguments` may be null.
void ResolveShellAlias(const WCHAR* alias, WCHAR (&program)[kProgramLength + 1],
                       WCHAR (*arguments)[kArgumentsLength + 1]);
// HKCU\MUI "CurLang", or 1033.
int CurrentUiLanguage();

// Text helpers shared by the shortcut code: bounded copy and append, never past `capacity`.
void AppendText(WCHAR* target, int capacity, const WCHAR* source);
int TextLength(const WCHAR* text);
