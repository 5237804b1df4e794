// Text tables: the current language's texts and the language-independent texts (file names,
// sound names, formulas), looked up by 16-bit text id; and the choice of language.
//
// A text file is a flag byte (1: LZMA container) and an image: u32 count, count u24 offsets
// from the image start, then the zero-terminated UTF-8 texts. Every reachable offset is
// checked when a table loads, so a lookup is a bounds test and one read.
#pragma once
#include <cstdint>

// Image of the current language's table (a pool block); null while none is loaded.
extern uint8_t* MEMORYTEXT_pData;
// Number of texts of the current language (the file's count cut to 16 bits); 0 while none is loaded.
extern uint16_t MEMORYTEXT_nRecordCount;
// Image of the language-independent table; null while none is loaded.
extern uint8_t* MEMORYTEXT_pData_E;
// Number of language-independent texts.
extern uint16_t MEMORYTEXT_nRecordCount_E;
// The current language: 0 English, 1 Korean, 2 Japanese, 3 French, 4 Chinese traditional, 5 Chinese simplified.
extern uint32_t g_LangTypeInfo;

// Loads the current-language table from the file; true on success.
bool MEMORYTEXT_Create(const char* name);
// Loads the language-independent table from the file; true on success.
bool MEMORYTEXT_Create_E(const char* name);
// Frees the current-language table and sets its count to 0.
void MEMORYTEXT_Destroy();
// The text of the current language, or null when the id is negative or not below the count.
const char* MEMORYTEXT_GetText(int32_t id);
// The language-independent text, or null when the id is negative or not below the count.
const char* MEMORYTEXT_GetText_E(int32_t id);

// Loads a text file (the Documents copy when there is one, else the bundle's) and checks its
// offsets and terminators; stores the image and the count and returns true, or returns false
// with the outs untouched.
bool EXCELDATA_LoadMemoryText(const char* name, uint8_t** image, uint16_t* count);
// Sets the count to 0, frees the image and clears the variable.
void EXCELDATA_FreeMemoryText(uint8_t** image, uint16_t* count);
// Text id of an image: the image plus the u24 at offset 4 + 3 x id (no checks: the caller bounds the id).
const char* EXCELDATA_GetMemoryText(const uint8_t* image, int32_t id);

// Picks the language at start (langtype.dat, else the device language) and loads it and the
// language-independent table; the result of loading the language-independent table.
bool GMAELOADER_LanguageSetting();
// Replaces the current-language table by the file of the language (English for values outside 1 to 5).
void GMAELOADER_LanguageLoad(uint32_t language);
// Sets, stores (langtype.dat) and loads a language the player chose; values outside 0 to 5 become 0.
void GMAELOADER_SetLanguage(int32_t language);
// The current language, g_LangTypeInfo.
uint32_t GetConfigLanguage();
// The text file of a language (English for values outside 0 to 5); -1 names the
// language-independent file.
const char* MEMORYTEXT_GetFileName(int32_t language);

// Forgets both tables and sets the language back to 0 (tests); frees nothing.
void MEMORYTEXT_Reset();
