#include "platform/anota.hpp"

#include <SDL.h>

#include <cstdarg>

namespace plataforma {

void anota(const char* formato, ...) {
    va_list args;
    va_start(args, formato);
    SDL_LogMessageV(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_WARN, formato, args);
    va_end(args);
}

void avisaDelFallo(const std::string& texto) {
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "quimbala: %s", texto.c_str());
    // Fails quietly where there is no display at all: the log has it.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quimbala", texto.c_str(), nullptr);
}

}  // namespace plataforma
