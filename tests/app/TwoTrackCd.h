#pragma once
// The CD access the window tests give the program: one drive, /dev/sr0, holding a disc of
// two short tracks (300 sectors each). `beforeRead`, when given, is called before each
// sector read (HeldCdReads::Hook holds reads up with it).

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CdAccess.h"
#include "ListedBlockDevices.h"
#include "SimulatedCdDrive.h"

namespace sonvira::test {

inline CdAccess TwoTrackCd(std::function<void(uint32_t lba)> beforeRead = {}) {
    CdAccess access;
    access.Calls = std::make_unique<ListedBlockDevices>(std::vector<std::string>{"sr0"});
    auto transport = std::make_unique<SimulatedCdTransport>();
    SimulatedDisc disc;
    disc.TrackStarts = {0, 300};
    disc.LeadOut = 600;
    disc.BeforeRead = std::move(beforeRead);
    transport->AddDrive("/dev/sr0", disc);
    access.Transport = std::move(transport);
    return access;
}

}  // namespace sonvira::test
