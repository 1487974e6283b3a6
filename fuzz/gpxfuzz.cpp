// Feeds arbitrary bytes to the GPX track reader and what it reads on to the circuit import.

#include "gpxtrack.h"
#include "trackfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return korlan::fuzz::FuzzTrackReader(data, size, &korlan::ReadGpxTrack,
                                         korlan::TrackFormat::Gpx);
}
