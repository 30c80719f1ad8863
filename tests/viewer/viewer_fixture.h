// Test bench for the viewer: a simulated PC with a guide built from source, a drawn user screen and scripted keys.
#pragma once
#include <gtest/gtest.h>
#include <stdint.h>
#include <string>
#include <vector>
#include "platform/host/simulated_pc.h"
#include "tests/support/temp_folder.h"

class ViewerBench : public ::testing::Test {
protected:
    // Writes the guide compiled from `source` as C:\<name> (the test fails when it does not compile).
    void WriteGuide(const std::string& source, const std::string& name = "TEST.NG");
    // Resets the machine, starts the run time, the toolkit and the guide reader, fills the screen with a
    // recognisable user screen and selects C:\TEST.NG with the full-screen window.
    void Boot(SimulatedPc::Config config = {});
    // Queues the keys and runs one popup; a script that runs out of keys leaves the viewer where it stands.
    // Returns true when the popup ended by itself.
    bool Popup(const std::vector<uint16_t>& keys);
    // One key handed to the key dispatcher of a viewer that is up (as its key loop does after reading it).
    void Press(uint16_t key);

    std::string Row(uint8_t row) const { return SimulatedPc::ScreenRow(row); }
    // Characters of `count` cells from (column, row).
    std::string Cells(uint8_t column, uint8_t row, uint8_t count) const { return Row(row).substr(column - 1, count); }
    uint8_t Attr(uint8_t column, uint8_t row) const { return SimulatedPc::ScreenAttribute(column, row); }
    // The row of the first text row showing `text` (0 when none does).
    uint8_t RowShowing(const std::string& text) const;
    // Every cell of the page on display, characters and attributes.
    std::vector<uint8_t> ScreenBytes() const;

    TempFolder drive_;                       // drive C:
    const std::string dir_ = drive_.Path();  // its host folder
    std::vector<std::string> userScreen_;
};

using Keys = std::vector<uint16_t>;
enum : uint16_t {
    Up = SimulatedPc::KeyUp,
    Down = SimulatedPc::KeyDown,
    Left = SimulatedPc::KeyLeft,
    Right = SimulatedPc::KeyRight,
    PgUp = SimulatedPc::KeyPgUp,
    PgDn = SimulatedPc::KeyPgDn,
    Home = SimulatedPc::KeyHome,
    End = SimulatedPc::KeyEnd,
    Enter = SimulatedPc::KeyEnter,
    Esc = SimulatedPc::KeyEsc,
    F9 = SimulatedPc::KeyF9,
    F10 = SimulatedPc::KeyF10
};
