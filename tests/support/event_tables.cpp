/*
 * Builds small in-memory event tables for tests and points the engine's event globals at them. An
 * EventTables object saves the four table globals and the event-state globals when it is made, and
 * puts them back when it is destroyed. Add packs conditions and commands into little-endian
 * records and appends an info record that points at them. Install then points the globals at the
 * object's byte vectors and at a zeroed done-bitmap. The globals point into this object's vectors,
 * so Install follows the last Add, and the object outlives the engine's use of the tables.
 */
#include "support/event_tables.h"

#include "engine/i_exceldata.h"
#include "world/s_event.h"

namespace testsupport {
namespace {

// Appends value little-endian in width bytes: 0x1234 with width 2 gives 0x34 then 0x12; bits above
// width bytes are dropped.
void Put(std::vector<uint8_t>& out, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

struct Table {
    uint8_t** data;
    uint16_t* count;
    uint8_t* size;
};

// Indexes 0 to 2 give the info, condition and EVTCMDBASE tables; any other index gives
// EVENTDATABASE, which Install fills from commands_.
Table Tables(int i) {
    switch (i) {
    case 0: return {&EVTINFOBASE_pData, &EVTINFOBASE_nRecordCount, &EVTINFOBASE_nRecordSize};
    case 1: return {&EVTCONDBASE_pData, &EVTCONDBASE_nRecordCount, &EVTCONDBASE_nRecordSize};
    case 2: return {&EVTCMDBASE_pData, &EVTCMDBASE_nRecordCount, &EVTCMDBASE_nRecordSize};
    default: return {&EVENTDATABASE_pData, &EVENTDATABASE_nRecordCount, &EVENTDATABASE_nRecordSize};
    }
}

}  // namespace

// One byte per coordinate, x1 highest: (1, 2, 3, 4) gives 0x01020304; a value above 255 spills
// into the next field.
uint32_t EventArea(int x1, int y1, int x2, int y2) {
    return static_cast<uint32_t>(x1) << 24 | static_cast<uint32_t>(y1) << 16 | static_cast<uint32_t>(x2) << 8 |
           static_cast<uint32_t>(y2);
}

// cmd_ starts as 78 zero bytes, which Install sets up as 78 records of size 1.
EventTables::EventTables() : cmd_(78, 0) {
    for (int i = 0; i < 4; ++i) {
        const Table t = Tables(i);
        saved_[i] = {*t.data, *t.count, *t.size};
    }
    saved_state_ = EVTSYSTEM_pEventState;
    saved_state_size_ = EVTSYSTEM_nEventStateSize;
}

EventTables::~EventTables() {
    for (int i = 0; i < 4; ++i) {
        const Table t = Tables(i);
        *t.data = saved_[i].data;
        *t.count = saved_[i].count;
        *t.size = saved_[i].size;
    }
    EVTSYSTEM_pEventState = saved_state_;
    EVTSYSTEM_nEventStateSize = saved_state_size_;
}

int EventTables::Add(uint8_t flags, const std::vector<EventCondition>& conditions,
                     const std::vector<EventCommand>& commands) {
    // These are the indexes of the next 6-byte condition record and the next 10-byte command
    // record, so the new info record points past earlier events' records: after one event with two
    // conditions, firstCondition is 2.
    const std::size_t firstCondition = conds_.size() / 6, firstCommand = commands_.size() / 10;
    for (const EventCondition& c : conditions) {
        Put(conds_, c.kind, 1);
        Put(conds_, c.p, 1);
        Put(conds_, c.v, 4);
    }
    for (const EventCommand& c : commands) {
        Put(commands_, c.op, 1);
        Put(commands_, c.p1, 1);
        Put(commands_, c.p2, 2);
        Put(commands_, c.p3, 4);
        Put(commands_, c.text, 2);
    }
    // Counts are narrowed, so more than 255 conditions would wrap the one-byte count.
    return AddRaw(static_cast<uint16_t>(firstCondition), static_cast<uint8_t>(conditions.size()),
                  static_cast<uint16_t>(firstCommand), static_cast<uint16_t>(commands.size()), flags);
}

int EventTables::AddRaw(uint16_t firstCondition, uint8_t conditionCount, uint16_t firstCommand, uint16_t commandCount,
                        uint8_t flags) {
    Put(info_, firstCondition, 2);
    Put(info_, conditionCount, 1);
    Put(info_, firstCommand, 2);
    Put(info_, commandCount, 2);
    Put(info_, flags, 1);
    // Index of the record just appended, at 8 bytes per record: the first call returns 0.
    return static_cast<int>(info_.size() / 8) - 1;
}

void EventTables::Install() {
    std::vector<uint8_t>* rows[4] = {&info_, &conds_, &cmd_, &commands_};
    // Record sizes match the Put widths: info 2+1+2+2+1 = 8, condition 1+1+4 = 6, command
    // 1+1+2+4+2 = 10.
    const uint8_t sizes[4] = {8, 6, 1, 10};
    for (int i = 0; i < 4; ++i) {
        // An empty vector installs a null pointer and a count of 0.
        const Table t = Tables(i);
        *t.data = rows[i]->empty() ? nullptr : rows[i]->data();
        *t.count = static_cast<uint16_t>(rows[i]->size() / sizes[i]);
        *t.size = sizes[i];
    }
    // One done bit per event, rounded up to whole bytes, plus one spare byte not counted in the
    // size: 9 events give 2 bytes and a 3-byte buffer.
    done_.assign((info_.size() / 8 + 7) / 8 + 1, 0);
    EVTSYSTEM_pEventState = done_.data();
    EVTSYSTEM_nEventStateSize = static_cast<int32_t>((info_.size() / 8 + 7) / 8);
}

}  // namespace testsupport
