#pragma once
// One running game per record. Two copies of the game on one saved record
// would each save over the other's credits; the second start must touch
// nothing. The first copy holds an advisory lock on a small file beside the
// record for as long as it runs; the system lets it go when the process ends,
// however it ends, so a killed game never leaves the record locked.
//
// In a browser the page keeps its own one-tab rule and the record lives in
// the page's memory: there every game takes its record.

#include <string>

namespace registro {

class UnaPartida {
public:
    // dirPrivado: the same directory the record store is given.
    explicit UnaPartida(const std::string& dirPrivado);
    ~UnaPartida();
    UnaPartida(const UnaPartida&) = delete;
    UnaPartida& operator=(const UnaPartida&) = delete;

    // False when another running game holds this record. A directory where
    // no lock can be made at all does not stop the game: its record store
    // will find the same trouble and play without saving.
    bool tomada() const { return tomada_; }

private:
    int fd_ = -1;
    bool tomada_ = true;
};

}  // namespace registro
