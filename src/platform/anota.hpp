#pragma once
// What the app tells whoever looks after it about a problem at run time: a
// sound or picture that would not load, no sound device. On a desktop it goes
// to standard error; on a phone, where standard error goes nowhere, to the
// system's log (logcat on Android), through SDL's log.

#include <string>

namespace plataforma {

// One line, printf style, without its newline.
void anota(const char* formato, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// A failure that ends the app (no window could be opened): noted as above,
// and shown in a message box where the system can still show one, for a
// player who started the game from a menu and would see no terminal.
void avisaDelFallo(const std::string& texto);

}  // namespace plataforma
