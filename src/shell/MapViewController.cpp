/*
 * Lists the rows of the map table and moves the party to a typed tile of a typed map. Choosing a
 * picker row writes that map's row number into the id field. The move reads only the three fields.
 * It checks that the map exists in the table and can be read from map.dat, and that the tile lies
 * inside the map's size, before calling MAPSYSTEM_ChangeMap.
 */
#include "shell/MapViewController.h"

#include "engine/i_exceldata.h"
#include "engine/i_mem.h"
#include "world/s_map.h"
#include "world/s_mapchange.h"

MapData::MapData(int64_t row) : name(DeveloperScreen_RowName(EXCELDATA_MAPINFOBASE, static_cast<int32_t>(row), 0)), identity(row) {}

void MapViewController::load_view() {
    std::shared_ptr<host::Control> v = makeBackground();
    picker = std::make_shared<host::PickerView>(host::Rect{0, 0, v->frame.width, 216});
    picker->delegate = this;
    v->add_subview(picker);
    idField = addField(*v, host::Rect{10, 226, 80, 31});
    posXField = addField(*v, host::Rect{100, 226, 80, 31});
    posYField = addField(*v, host::Rect{190, 226, 80, 31});
    button = addButton(*v, host::Rect{280, 226, 120, 31}, "Move", [this] { buttonPressed(); });
    set_view(v);
}

void MapViewController::loadDatas() {
    datas.clear();
    // identity is the row index, so the id field always receives a row of the map table.
    for (int32_t r = 0; r < MAPINFOBASE_nRecordCount; ++r) datas.emplace_back(r);
}

void MapViewController::view_did_load() {
    loadDatas();
    idField->text.clear();
}

void MapViewController::view_will_appear(bool) {
    // The picker returns to its first row, but the id field stays empty until a row is chosen.
    picker->select_row(0, 0, true);
    picker->reload_component(0);
    idField->text.clear();
}

void MapViewController::view_did_unload() {
    idField.reset();
    posXField.reset();
    posYField.reset();
    picker.reset();
    button.reset();
    datas.clear();
}

std::string MapViewController::title_for_row(host::PickerView*, int row, int) {
    return row >= 0 && static_cast<size_t>(row) < datas.size() ? datas[static_cast<size_t>(row)].name : "";
}

void MapViewController::did_select_row(host::PickerView*, int row, int) {
    if (row >= 0 && static_cast<size_t>(row) < datas.size())
        idField->text = DeveloperScreen_Format(datas[static_cast<size_t>(row)].identity);
}

bool MapViewController_MapSize(int32_t map, int32_t* width, int32_t* height) {
    if (map < 0) return false;
    uint8_t* record = nullptr;
    uint32_t length = 0;
    if (!MAP_LoadFromHeap(static_cast<uint32_t>(map), &record, &length)) return false;
    // One byte skipped and two not used, then the width and the height.
    const bool whole = length >= 5;
    if (whole) {
        *width = MEM_ReadUint8(record + 3);
        *height = MEM_ReadUint8(record + 4);
    }
    // The loaded record is freed on both paths, whether or not it was long enough.
    MEM_Free(record);
    return whole;
}

void MapViewController::buttonPressed() {
    const int32_t x = DeveloperScreen_Number(posXField->text);
    const int32_t y = DeveloperScreen_Number(posYField->text);
    // Both coordinates at 0 return at once, so tile 0,0 can never be the target.
    if (x == 0 && y == 0) return;
    const int32_t map = DeveloperScreen_Number(idField->text);
    // The map change expects a row of the map table and a tile inside that map.
    int32_t width = 0, height = 0;
    if (EXCELDATA_GetRow(EXCELDATA_MAPINFOBASE, map) == nullptr || !MapViewController_MapSize(map, &width, &height)) return;
    // Tiles run from 0 to one less than the size: with a width of 40, x 39 is accepted and x 40 is
    // refused.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    MAPSYSTEM_ChangeMap(static_cast<uint32_t>(map), static_cast<uint32_t>(x), static_cast<uint32_t>(y), 0);
}
