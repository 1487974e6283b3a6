// Feeds arbitrary bytes to the CSV track reader and what it reads on to the circuit import.

#include "csvtrack.h"
#include "trackfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return korlan::fuzz::FuzzTrackReader(data, size, &korlan::ReadCsvTrack,
                                         korlan::TrackFormat::Csv);
}
