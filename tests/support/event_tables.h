// Event tables made by a test: events with their conditions and command rows, and the per-opcode
// skip flags, put in place of the loaded EVTINFOBASE, EVTCONDBASE, EVTCMDBASE and EVENTDATABASE
// (with done bits of their own) until the object goes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

struct EventCondition {
    uint8_t kind, p;
    uint32_t v;
};

struct EventCommand {
    uint8_t op, p1 = 0;
    uint16_t p2 = 0;
    uint32_t p3 = 0;
    uint16_t text = 0xFFFF;  // no text
};

// A tile rectangle of an area condition (inclusive).
uint32_t EventArea(int x1, int y1, int x2, int y2);

class EventTables {
public:
    EventTables();
    ~EventTables();
    EventTables(const EventTables&) = delete;
    EventTables& operator=(const EventTables&) = delete;

    // Appends an event; its id. Flags: bit 0 no skip, 1 in place, 2 repeatable, 3 not a talk event.
    int Add(uint8_t flags, const std::vector<EventCondition>& conditions, const std::vector<EventCommand>& commands);
    // An event row given as is (a range of the test's choosing); its id.
    int AddRaw(uint16_t firstCondition, uint8_t conditionCount, uint16_t firstCommand, uint16_t commandCount,
               uint8_t flags);
    // The skip flags of an opcode (bit 1 skipping applies, bit 0 the finish form still runs).
    void SkipFlags(int op, uint8_t flags) { cmd_.at(static_cast<std::size_t>(op)) = flags; }
    // Points the tables at these rows and gives them fresh, clear done bits.
    void Install();
    // Row r of EVENTDATABASE as installed.
    const uint8_t* Command(int r) const { return commands_.data() + static_cast<std::size_t>(r) * 10; }

private:
    std::vector<uint8_t> info_, conds_, commands_, cmd_, done_;
    struct Saved {
        uint8_t* data;
        uint16_t count;
        uint8_t size;
    } saved_[4];
    uint8_t* saved_state_;
    int32_t saved_state_size_;
};

}  // namespace testsupport
