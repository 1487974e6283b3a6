/*
 * Tests the car file layer: CarJson and ParseCarJson turn a Car into JSON text and back, CheckCar
 * validates a Car, and ReadCarFile and WriteCarFile carry that text to and from disk. Reading
 * tests feed text straight to ParseCarJson and expect either the exact Car back or one single-line
 * error that starts with the file name given. The disk tests run in a fresh folder per test and
 * count its entries to prove that no temporary or partial file is left behind. Named reproduces
 * the prefix that the file functions put in front of every error.
 */
#include "carfile.h"

#include "namedpipe.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

namespace korlan {
namespace {

namespace fs = std::filesystem;

// How the reader and the writer name a file in their messages.
std::string Named(const std::string& path) {
    return "car file \"" + path + "\"";
}

// Reads the whole file as raw bytes, with no newline translation, so it can be compared byte for
// byte with CarJson output. A missing file gives an empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// ---- Reading ---------------------------------------------------------------------------------

TEST(CarFile, DefaultCarRoundTripsExactly) {
    // Serialising first and then parsing checks that every value CarJson writes, including each
    // default, parses back to an equal Car.
    const std::string text = CarJson(Car{});
    const Expected<Car> read = ParseCarJson(text, "default.json");
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, Car{});
    // The comparison is exact, so the default must be the very double that this expression yields,
    // about 0.458, not a rounded decimal.
    EXPECT_EQ(read.value().firstLapStartSpeed, 33.0 / (20.0 * 3.6));
}

// The shipped example is the default car, written as CarJson writes it.
TEST(CarFile, ShippedExampleIsTheDefaultCar) {
    // KORLAN_SOURCE_DIR comes from the build, so the test reads the file from the source tree and
    // not from a copy.
    const std::string path = KORLAN_SOURCE_DIR "/data/default-car.json";
    const Expected<Car> read = ReadCarFile(path);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, Car{});
    // Comparing bytes as well as values means the shipped file must match CarJson's layout
    // exactly, so any formatting change to CarJson needs that file regenerated.
    EXPECT_EQ(ReadText(path), CarJson(Car{}));
}

TEST(CarFile, AwkwardValuesRoundTripExactly) {
    Car car;
    car.name = "Équipe \"Vent\" \\ n°7 — 漢字";
    car.massKg = 1e9;       // the most allowed, so the strongest engine is no step too strong
    car.gravity = 1e-6;     // the least allowed
    car.enginePowerW = 1e9; // the most allowed
    car.rollingResistanceN = 0.0;
    car.airDragFactor = 1.0 / 3.0;
    car.engineEfficiency = 1.0;
    car.fuelEnergy = 34200000.000000004;
    car.motorTimeSpeedKmh = 123456789.123456789;
    // 0.1 + 0.2 is not the double 0.3, so a writer that rounds to fewer digits would make the
    // EXPECT_EQ below fail.
    car.firstLapStartSpeed = 0.1 + 0.2;
    car.flyingLapStartSpeed = 9.160000000000002;
    car.engineStartEnergyJ = 1e6; // the most allowed
    const Expected<Car> read = ParseCarJson(CarJson(car), "car.json");
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, car);
}

// Fields left out of the JSON object keep Car{}'s defaults rather than becoming zero or invalid.
TEST(CarFile, MissingFieldsKeepTheDefaultCarsValues) {
    const Expected<Car> read =
        ParseCarJson(R"({"name": "Light", "mass_kg": 65.5, "engine_power_w": 250,
                         "engine_start_energy_j": 2500})",
                     "light.json");
    ASSERT_TRUE(read.ok()) << read.error().message;
    Car expected;
    expected.name = "Light";
    expected.massKg = 65.5;
    expected.enginePowerW = 250.0;
    expected.engineStartEnergyJ = 2500.0;
    EXPECT_EQ(*read, expected);
    // The empty object is the extreme case: every field is missing, so the result is exactly the
    // default car.
    EXPECT_EQ(*ParseCarJson("{}", "empty.json"), Car{});
}

// Integers, exponents, a byte-order mark, blanks and line ends anywhere JSON allows them; no
// resistance and no air drag at all; a whole engine efficiency; -0 reads as 0.
TEST(CarFile, AcceptsEveryJsonNumberForm) {
    // The text mixes a UTF-8 byte-order mark, CRLF line ends, a tab, spaces around colons and
    // commas, integer forms, and exponents with both E and e.
    const Expected<Car> read = ParseCarJson(
        "\xEF\xBB\xBF\r\n{ \"rolling_resistance_n\" : -0 ,\n\t\"air_drag_n_per_m2_s2\": 0,"
        "\"engine_efficiency\": 1, \"fuel_energy_j\": 4.21E4, \"mass_kg\": 8e1 }\r\n",
        "forms.json");
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(read.value().rollingResistanceN, 0.0);
    // EXPECT_EQ alone would pass for -0.0, since -0.0 == 0.0; the signbit check proves the parser
    // stores a positive zero.
    EXPECT_FALSE(std::signbit(read.value().rollingResistanceN));
    EXPECT_EQ(read.value().airDragFactor, 0.0);
    EXPECT_EQ(read.value().engineEfficiency, 1.0);
    EXPECT_EQ(read.value().fuelEnergy, 42100.0);
    EXPECT_EQ(read.value().massKg, 80.0);
}

// One refusal case: name doubles as the generated test name, so it must be a valid identifier and
// unique within the suite.
struct RefusedCase {
    std::string name;
    std::string text;
    // The expected message without its "car.json: " prefix, which the test adds back because every
    // case parses under that name.
    std::string message; // after "car.json: "
};

// GoogleTest calls this to describe a parameter in failure output; printing only the name keeps
// the long input texts out of the report.
void PrintTo(const RefusedCase& c, std::ostream* out) {
    *out << c.name;
}

class CarFileRefuses : public ::testing::TestWithParam<RefusedCase> {};

// Beyond the exact text, the message must contain no line break, even when the offending key
// itself holds an escaped newline.
TEST_P(CarFileRefuses, WithOneLineNamingTheFileTheFieldAndTheRule) {
    const Expected<Car> read = ParseCarJson(GetParam().text, "car.json");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error().message, "car.json: " + GetParam().message);
    EXPECT_EQ(read.error().message.find('\n'), std::string::npos);
}

// Gives each instantiated case its RefusedCase name instead of a numeric index.
std::string CaseName(const ::testing::TestParamInfo<RefusedCase>& info) {
    return info.param.name;
}

// Shared wording for every field whose range is 0.000001 to 1000000000; the rejected value or JSON
// type follows "not ".
const std::string Positive = "must be a number from 0.000001 to 1000000000, not ";

// Syntax errors carry "not a JSON car file: " plus the JSON parser's own position and text. Wrong
// types name the JSON kind ("a string", "null", "an object"). Out-of-range numbers are echoed in
// short form, e.g. 2e+09 or 9.99e-07. Rolling resistance and air drag may be 0, efficiency tops
// out at 1, start energy at 1000000, and the name needs 1 to 100 characters on one line.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, CarFileRefuses,
    ::testing::Values(
        RefusedCase{"Empty", "",
                    "not a JSON car file: parse error at line 1, column 1: syntax error while "
                    "parsing value - unexpected end of input; expected '[', '{', or a literal"},
        RefusedCase{"TrailingText", "{} {}",
                    "not a JSON car file: parse error at line 1, column 4: syntax error while "
                    "parsing value - unexpected '{'; expected end of input"},
        RefusedCase{"Comment", "{} // the default car",
                    "not a JSON car file: parse error at line 1, column 4: syntax error while "
                    "parsing value - invalid literal; expected end of input"},
        RefusedCase{"BadUtf8", "{\"name\": \"\xff\"}",
                    "not a JSON car file: parse error at line 1, column 11: syntax error while "
                    "parsing value - invalid string: ill-formed UTF-8 byte"},
        RefusedCase{"Overflow", R"({"mass_kg": 1e400})",
                    "not a JSON car file: number overflow parsing '1e400'"},
        RefusedCase{"Array", "[80, 200]", "a car file holds one JSON object, not an array"},
        RefusedCase{"Number", "80", "a car file holds one JSON object, not a number"},
        RefusedCase{"Repeated", R"({"mass_kg": 80, "mass_kg": 90})",
                    "field 'mass_kg' appears twice"},
        RefusedCase{"Unknown", R"({"mass": 80})",
                    "unknown field 'mass' (the fields are name, mass_kg, gravity_m_per_s2, "
                    "engine_power_w, rolling_resistance_n, air_drag_n_per_m2_s2, "
                    "engine_efficiency, fuel_energy_j, motor_time_speed_kmh, "
                    "first_lap_start_speed_m_per_s, flying_lap_start_speed_m_per_s, "
                    "engine_start_speed_kmh, engine_start_energy_j)"},
        RefusedCase{"UnknownWithLineEnd", "{\"mass\\nkg\": 80}",
                    "unknown field 'mass\\nkg' (the fields are name, mass_kg, "
                    "gravity_m_per_s2, engine_power_w, rolling_resistance_n, "
                    "air_drag_n_per_m2_s2, engine_efficiency, fuel_energy_j, "
                    "motor_time_speed_kmh, first_lap_start_speed_m_per_s, "
                    "flying_lap_start_speed_m_per_s, engine_start_speed_kmh, "
                    "engine_start_energy_j)"},
        RefusedCase{"NumberAsText", R"({"mass_kg": "80"})",
                    "field mass_kg " + Positive + "a string"},
        RefusedCase{"NumberAsBoolean", R"({"engine_power_w": true})",
                    "field engine_power_w " + Positive + "a boolean"},
        RefusedCase{"NumberAsNull", R"({"rolling_resistance_n": null})",
                    "field rolling_resistance_n must be a number from 0 to 1000000000, not null"},
        RefusedCase{"NumberAsObject", R"({"engine_efficiency": {}})",
                    "field engine_efficiency must be a number from 0.000001 to 1, not an "
                    "object"},
        RefusedCase{"NameAsNumber", R"({"name": 7})",
                    "field name must be a text of 1 to 100 characters on one line, not a "
                    "number"},
        RefusedCase{"EmptyName", R"({"name": ""})",
                    "field name must be a text of 1 to 100 characters on one line"},
        RefusedCase{"NameOnTwoLines", R"({"name": "Vent\nII"})",
                    "field name must be a text of 1 to 100 characters on one line"},
        RefusedCase{"LongName", "{\"name\": \"" + std::string(101, 'x') + "\"}",
                    "field name must be a text of 1 to 100 characters on one line"},
        RefusedCase{"ZeroMass", R"({"mass_kg": 0})", "field mass_kg " + Positive + "0"},
        RefusedCase{"TinyMass", R"({"mass_kg": 9.99e-7})",
                    "field mass_kg " + Positive + "9.99e-07"},
        RefusedCase{"HugePower", R"({"engine_power_w": 1000000000.0001})",
                    "field engine_power_w " + Positive + "1000000000.0001"},
        RefusedCase{"HugeAirDrag", R"({"air_drag_n_per_m2_s2": 2e9})",
                    "field air_drag_n_per_m2_s2 must be a number from 0 to 1000000000, not "
                    "2e+09"},
        RefusedCase{"NegativeGravity", R"({"gravity_m_per_s2": -9.81})",
                    "field gravity_m_per_s2 " + Positive + "-9.81"},
        RefusedCase{"ZeroPower", R"({"engine_power_w": 0.0})",
                    "field engine_power_w " + Positive + "0"},
        RefusedCase{"NegativeResistance", R"({"rolling_resistance_n": -0.5})",
                    "field rolling_resistance_n must be a number from 0 to 1000000000, not -0.5"},
        RefusedCase{"NegativeAirDrag", R"({"air_drag_n_per_m2_s2": -1e-9})",
                    "field air_drag_n_per_m2_s2 must be a number from 0 to 1000000000, not -1e-09"},
        RefusedCase{"ZeroEfficiency", R"({"engine_efficiency": 0})",
                    "field engine_efficiency must be a number from 0.000001 to 1, not 0"},
        RefusedCase{"EfficiencyAboveOne", R"({"engine_efficiency": 1.0000001})",
                    "field engine_efficiency must be a number from 0.000001 to 1, not "
                    "1.0000001"},
        RefusedCase{"ZeroFuelEnergy", R"({"fuel_energy_j": 0})",
                    "field fuel_energy_j " + Positive + "0"},
        RefusedCase{"ZeroMotorTimeSpeed", R"({"motor_time_speed_kmh": -33})",
                    "field motor_time_speed_kmh " + Positive + "-33"},
        RefusedCase{"StandingStart", R"({"first_lap_start_speed_m_per_s": 0})",
                    "field first_lap_start_speed_m_per_s " + Positive + "0"},
        RefusedCase{"NegativeFlyingStart", R"({"flying_lap_start_speed_m_per_s": -9.16})",
                    "field flying_lap_start_speed_m_per_s " + Positive + "-9.16"},
        RefusedCase{"NegativeStartEnergy", R"({"engine_start_energy_j": -1e-9})",
                    "field engine_start_energy_j must be a number from 0 to 1000000, not -1e-09"},
        RefusedCase{"HugeStartEnergy", R"({"engine_start_energy_j": 1000000.5})",
                    "field engine_start_energy_j must be a number from 0 to 1000000, not "
                    "1000000.5"},
        RefusedCase{"StartEnergyAsText", R"({"engine_start_energy_j": "500"})",
                    "field engine_start_energy_j must be a number from 0 to 1000000, not a "
                    "string"}),
    CaseName);

// CheckCar returns no value for a valid car and otherwise one Error for the first rule broken.
// Breaking drag, then mass, then name shows that the name is checked before mass and mass before
// drag. NaN fails the range test and prints as "nan".
TEST(CarFile, CheckNamesTheFirstRuleBroken) {
    EXPECT_FALSE(CheckCar(Car{}).has_value());
    Car car;
    car.airDragFactor = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE(CheckCar(car).has_value());
    EXPECT_EQ(CheckCar(car)->message,
              "field air_drag_n_per_m2_s2 must be a number from 0 to 1000000000, not nan");
    car.massKg = std::numeric_limits<double>::infinity();
    EXPECT_EQ(CheckCar(car)->message,
              "field mass_kg must be a number from 0.000001 to 1000000000, not inf");
    car.name = "";
    EXPECT_EQ(CheckCar(car)->message,
              "field name must be a text of 1 to 100 characters on one line");
    // 100 characters of two bytes each are within the limit.
    Car wide;
    // 100 copies of "é" are 200 bytes but 100 characters. Accepting them and refusing 101 shows
    // the limit counts UTF-8 characters, not bytes.
    std::string name;
    for (int i = 0; i < 100; ++i) {
        name += "é";
    }
    wide.name = name;
    EXPECT_FALSE(CheckCar(wide).has_value());
    wide.name += "é";
    EXPECT_TRUE(CheckCar(wide).has_value());
}

// ---- Files -----------------------------------------------------------------------------------

class CarFileOnDisk : public ::testing::Test {
protected:
    // Each test gets its own new folder; TearDown removes it with all its contents, so no test
    // sees another's files.
    void SetUp() override { dir_ = test::TestFolder("korlan-car-"); }
    void TearDown() override { fs::remove_all(dir_); }

    [[nodiscard]] const fs::path& dir() const { return dir_; }
    // Counts only the folder's direct entries, without recursing; the tests use it to prove a
    // write leaves exactly the expected files.
    [[nodiscard]] std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}));
    }

private:
    fs::path dir_;
};

// WriteCarFile takes the path, the car, and whether an existing file may be replaced; it returns
// no value on success.
TEST_F(CarFileOnDisk, WrittenFileReadsBackTheSameCar) {
    Car car;
    car.name = "Vent II";
    car.massKg = 72.25;
    car.flyingLapStartSpeed = 8.5;
    const std::string path = (dir() / "vent.json").string();
    ASSERT_FALSE(WriteCarFile(path, car, false).has_value());
    const Expected<Car> read = ReadCarFile(path);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, car);
    // The file on disk must be exactly CarJson's text, the same form the shipped example is
    // checked against.
    EXPECT_EQ(ReadText(path), CarJson(car));
    EXPECT_EQ(FilesInFolder(), 1U); // no temporary file left behind
}

// The file starts with non-JSON content and mode 0640. A write without permission to replace must
// leave both untouched; a replacing write must swap the content but keep the mode.
TEST_F(CarFileOnDisk, ExistingFileIsReplacedOnlyWhenAskedAndKeepsItsPermissions) {
    const std::string path = (dir() / "car.json").string();
    { std::ofstream(path) << "my notes"; }
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    const std::optional<Error> refused = WriteCarFile(path, Car{}, false);
    ASSERT_TRUE(refused.has_value());
    // The refusal wording is fixed; the old content is checked next to prove nothing was written.
    EXPECT_EQ(refused->message, Named(path) + ": already exists");
    EXPECT_EQ(ReadText(path), "my notes");

    ASSERT_FALSE(WriteCarFile(path, Car{}, true).has_value());
    EXPECT_EQ(ReadText(path), CarJson(Car{}));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // Only the permission bits are compared, because st_mode also holds the file-type bits.
    EXPECT_EQ(info.st_mode & 0777U, 0640U);
    EXPECT_EQ(FilesInFolder(), 1U);
}

// The car is validated before anything touches the disk, so a refused car creates no file, even
// with replacement allowed; the folder stays empty.
TEST_F(CarFileOnDisk, BadCarIsNotWritten) {
    Car car;
    car.engineEfficiency = 2.0;
    const std::string path = (dir() / "car.json").string();
    const std::optional<Error> refused = WriteCarFile(path, car, true);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message, Named(path) +
                                    ": not written: field engine_efficiency must be a number "
                                    "from 0.000001 to 1, not 2");
    EXPECT_EQ(FilesInFolder(), 0U);
}

// A missing parent folder yields the system error text after "cannot write: ". A path that is
// itself a folder is refused with a file-type message instead.
TEST_F(CarFileOnDisk, UnwritablePlacesAreNamed) {
    const std::string inMissingFolder = (dir() / "no-such-folder" / "car.json").string();
    const std::optional<Error> missing = WriteCarFile(inMissingFolder, Car{}, false);
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->message,
              Named(inMissingFolder) + ": cannot write: No such file or directory");

    const std::optional<Error> folder = WriteCarFile(dir().string(), Car{}, true);
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->message, Named(dir().string()) + ": is a folder, not a car file");
    EXPECT_EQ(FilesInFolder(), 0U);
}

// A FIFO is refused even with replacement allowed, and it is still a FIFO afterwards. Writing
// through a symlink changes the target's contents while the link stays a link. Three entries
// remain: the pipe, the real file and the link, with no temporary file.
TEST_F(CarFileOnDisk, OnlyARegularFileIsReplacedAndALinkStaysALink) {
    const std::string pipe = (dir() / "pipe.json").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::optional<Error> refused = WriteCarFile(pipe, Car{}, true);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message,
              Named(pipe) + ": cannot write: it is a named pipe, not a regular file");
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));

    const std::string real = (dir() / "real.json").string();
    { std::ofstream(real) << "my notes"; }
    const std::filesystem::path link = dir() / "link.json";
    std::filesystem::create_symlink("real.json", link);
    ASSERT_FALSE(WriteCarFile(link.string(), Car{}, true).has_value());
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(link)));
    EXPECT_EQ(ReadText(real), CarJson(Car{}));
    EXPECT_EQ(FilesInFolder(), 3U);
}

// Opening a FIFO for reading blocks until a writer appears, so the guard, armed for 20 seconds,
// bounds the test. The read must return by itself without the guard firing.
TEST_F(CarFileOnDisk, NamedPipeIsRefusedWithoutWaitingForAWriter) {
    const testing_support::NamedPipe pipe(dir() / "car.json");
    ASSERT_TRUE(pipe.made());
    // The optional lets the result be assigned inside the guard's block and checked after the
    // guard is gone.
    std::optional<Expected<Car>> read;
    {
        const testing_support::UnblockAfter guard(pipe, std::chrono::seconds(20));
        read = ReadCarFile(pipe.path().string());
        EXPECT_FALSE(guard.fired()) << "the reader waited for a writer";
    }
    ASSERT_FALSE(read->ok());
    EXPECT_EQ(read->error().message, Named(pipe.path().string()) +
                                         ": cannot open: it is a named pipe, not a regular file");
}

// Missing, folder, oversized and invalid files each get their own message behind the file name.
TEST_F(CarFileOnDisk, UnreadableFilesAreNamed) {
    const std::string missing = (dir() / "missing.json").string();
    EXPECT_EQ(ReadCarFile(missing).error().message, Named(missing) + ": cannot open: no such file");
    EXPECT_EQ(ReadCarFile(dir().string()).error().message,
              Named(dir().string()) + ": is a folder, not a car file");

    const std::string large = (dir() / "large.json").string();
    {
        std::ofstream file(large);
        // The wrapper adds 12 bytes to 1 << 20 name characters, so the file just exceeds the 1 MiB
        // limit.
        file << "{\"name\": \"" << std::string(1U << 20U, 'x') << "\"}";
    }
    EXPECT_EQ(ReadCarFile(large).error().message,
              Named(large) + ": too large for a car file (over 1 MiB)");

    const std::string bad = (dir() / "bad.json").string();
    { std::ofstream(bad) << R"({"mass_kg": -1})"; }
    // Validation errors from a read file get the same Named prefix as open errors.
    EXPECT_EQ(ReadCarFile(bad).error().message,
              Named(bad) + ": field mass_kg must be a number from 0.000001 to 1000000000, not -1");
}

} // namespace
} // namespace korlan
