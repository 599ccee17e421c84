#include "record/una_partida.hpp"

#include "record/uso_bd.hpp"

#include <filesystem>
#include <system_error>

#if !defined(__EMSCRIPTEN__) && (defined(__unix__) || defined(__APPLE__))
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#define QUIMBALA_CERROJO 1
#endif

namespace registro {

UnaPartida::UnaPartida(const std::string& dirPrivado) {
#ifdef QUIMBALA_CERROJO
    if (dirPrivado.empty()) return;
    const std::string carpeta = UsoBD::carpetaDe(dirPrivado);
    std::error_code ec;
    std::filesystem::create_directories(carpeta, ec);
    fd_ = ::open((carpeta + "/partida.cerrojo").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    // flock, not fcntl: its lock belongs to this open file, so even a second
    // game inside one process (the tests') is kept out.
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        tomada_ = errno != EWOULDBLOCK;
        break;
    }
#else
    (void)dirPrivado;
#endif
}

UnaPartida::~UnaPartida() {
#ifdef QUIMBALA_CERROJO
    if (fd_ >= 0) ::close(fd_);  // lets the lock go
#endif
}

}  // namespace registro
