/*
 * Holds the object names of the bracket's edit fields and column labels as constant tables, looked
 * up by position. The regions come in one order throughout, South, East, West, Mid West, and each
 * later round has half as many fields as the one before, so a region's share shrinks from 16 team
 * rows to 8, 4, 2 and 1 fields. No edit name occurs twice across the tables.
 */
#include "ui/ControlNames.h"

// Row i of region r is at 16 * r + i, both from 0: East's third row is 16 + 2 = 18, which starts
// with Edit142. The names can't be computed from the index. South runs from Edit80 to Edit93, then
// goes on with Edit95 and Edit1, while Edit94 opens East. Keep the rows in place, since moving one
// gives its fields to another team.
const TTeamRowNames kTeamRows[64] = {
    // South
    {"Edit80", "Edit96", "Edit97", "Edit98"},
    {"Edit81", "Edit99", "Edit100", "Edit101"},
    {"Edit82", "Edit102", "Edit103", "Edit104"},
    {"Edit83", "Edit105", "Edit106", "Edit107"},
    {"Edit84", "Edit108", "Edit109", "Edit110"},
    {"Edit85", "Edit111", "Edit112", "Edit113"},
    {"Edit86", "Edit114", "Edit115", "Edit116"},
    {"Edit87", "Edit117", "Edit118", "Edit119"},
    {"Edit88", "Edit120", "Edit121", "Edit122"},
    {"Edit89", "Edit123", "Edit124", "Edit125"},
    {"Edit90", "Edit126", "Edit127", "Edit128"},
    {"Edit91", "Edit129", "Edit130", "Edit131"},
    {"Edit92", "Edit132", "Edit133", "Edit134"},
    {"Edit93", "Edit135", "Edit136", "Edit137"},
    {"Edit95", "Edit138", "Edit139", "Edit140"},
    {"Edit1", "Edit2", "Edit3", "Edit4"},
    // East
    {"Edit94", "Edit169", "Edit170", "Edit171"},
    {"Edit141", "Edit172", "Edit173", "Edit174"},
    {"Edit142", "Edit175", "Edit176", "Edit177"},
    {"Edit143", "Edit178", "Edit179", "Edit180"},
    {"Edit151", "Edit181", "Edit182", "Edit183"},
    {"Edit155", "Edit184", "Edit185", "Edit186"},
    {"Edit159", "Edit187", "Edit188", "Edit189"},
    {"Edit160", "Edit190", "Edit191", "Edit192"},
    {"Edit161", "Edit193", "Edit194", "Edit195"},
    {"Edit162", "Edit196", "Edit197", "Edit198"},
    {"Edit163", "Edit199", "Edit200", "Edit201"},
    {"Edit164", "Edit202", "Edit203", "Edit204"},
    {"Edit165", "Edit205", "Edit206", "Edit207"},
    {"Edit166", "Edit208", "Edit209", "Edit210"},
    {"Edit167", "Edit211", "Edit212", "Edit213"},
    {"Edit168", "Edit214", "Edit215", "Edit216"},
    // West
    {"Edit311", "Edit327", "Edit328", "Edit329"},
    {"Edit312", "Edit330", "Edit331", "Edit332"},
    {"Edit313", "Edit333", "Edit334", "Edit335"},
    {"Edit314", "Edit336", "Edit337", "Edit338"},
    {"Edit315", "Edit339", "Edit340", "Edit341"},
    {"Edit316", "Edit342", "Edit343", "Edit344"},
    {"Edit317", "Edit345", "Edit346", "Edit347"},
    {"Edit318", "Edit348", "Edit349", "Edit350"},
    {"Edit319", "Edit351", "Edit352", "Edit353"},
    {"Edit320", "Edit354", "Edit355", "Edit356"},
    {"Edit321", "Edit357", "Edit358", "Edit359"},
    {"Edit322", "Edit360", "Edit361", "Edit362"},
    {"Edit323", "Edit363", "Edit364", "Edit365"},
    {"Edit324", "Edit366", "Edit367", "Edit368"},
    {"Edit325", "Edit369", "Edit370", "Edit371"},
    {"Edit326", "Edit372", "Edit373", "Edit374"},
    // Mid West
    {"Edit390", "Edit406", "Edit407", "Edit408"},
    {"Edit391", "Edit409", "Edit410", "Edit411"},
    {"Edit392", "Edit412", "Edit413", "Edit414"},
    {"Edit393", "Edit415", "Edit416", "Edit417"},
    {"Edit394", "Edit418", "Edit419", "Edit420"},
    {"Edit395", "Edit421", "Edit422", "Edit423"},
    {"Edit396", "Edit424", "Edit425", "Edit426"},
    {"Edit397", "Edit427", "Edit428", "Edit429"},
    {"Edit398", "Edit430", "Edit431", "Edit432"},
    {"Edit399", "Edit433", "Edit434", "Edit435"},
    {"Edit400", "Edit436", "Edit437", "Edit438"},
    {"Edit401", "Edit439", "Edit440", "Edit441"},
    {"Edit402", "Edit442", "Edit443", "Edit444"},
    {"Edit403", "Edit445", "Edit446", "Edit447"},
    {"Edit404", "Edit448", "Edit449", "Edit450"},
    {"Edit405", "Edit451", "Edit452", "Edit453"},
};

// Eight fields a region, so West starts at 2 * 8 = 16 with Edit375. South's last is Edit5, out of
// sequence like the Edit1 to Edit4 of its last team row.
const char* const kRoundOf32Fields[32] = {
    "Edit144", "Edit145", "Edit146", "Edit147", "Edit148", "Edit149", "Edit150", "Edit5",
    "Edit217", "Edit218", "Edit219", "Edit220", "Edit221", "Edit222", "Edit223", "Edit224",
    "Edit375", "Edit376", "Edit377", "Edit378", "Edit379", "Edit380", "Edit381", "Edit382",
    "Edit454", "Edit455", "Edit456", "Edit457", "Edit458", "Edit459", "Edit460", "Edit461",
};

// Four fields a region: West starts at 2 * 4 = 8 with Edit383. Edit6 closes South's four, again
// outside the run of numbers.
const char* const kRoundOf16Fields[16] = {
    "Edit152", "Edit153", "Edit154", "Edit6",   "Edit225", "Edit226", "Edit227", "Edit228",
    "Edit383", "Edit384", "Edit385", "Edit386", "Edit462", "Edit463", "Edit464", "Edit465",
};

// Two fields a region, so Edit387 and Edit388, at 4 and 5, are West's.
const char* const kRoundOf8Fields[8] = {"Edit156", "Edit157", "Edit229", "Edit230",
                                        "Edit387", "Edit388", "Edit466", "Edit467"};

// One field a region, so the index is the region's own number: 2 is West, Edit389.
const char* const kRoundOf4Fields[4] = {"Edit158", "Edit231", "Edit389", "Edit468"};

// The first index is the region, the second the column. Label13 to Label16 are absent between East
// and West, so a label's number can't be worked out as 5 + 4 * region + column: for West's first
// column that gives 13, where the table has Label17. Four rows are written out, so a larger
// kRegionCount would leave null pointers in the added rows, and a smaller one would not compile.
const char* const kColumnLabels[kRegionCount][4] = {
    {"Label5", "Label6", "Label7", "Label8"},
    {"Label9", "Label10", "Label11", "Label12"},
    {"Label17", "Label18", "Label19", "Label20"},
    {"Label21", "Label22", "Label23", "Label24"},
};
