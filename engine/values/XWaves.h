/*
 * Declares a curve built from a list of wave records, each with a shape, its parameters and the
 * operation that joins it to the result so far. Callers add waves, adjust them by index and then
 * read the curve through GetValue.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "values/XCurve.h"

enum XWAVE_TYPE : int32_t {
    XWAVE_SINUS = 0,
    XWAVE_SQUARE = 1,
    XWAVE_TRIANGLE = 2,
    XWAVE_CONSTANT = 3,
    XWAVE_INPUT = 4,
};

enum XWAVE_OPERATION : int32_t {
    XWAVE_ADD = 0,
    XWAVE_SUB = 1,
    XWAVE_MUL = 2,
    XWAVE_DIV = 3,
};

struct XWaveRecord {
    XWAVE_TYPE type;
    XWAVE_OPERATION operation;
    // Periodic shapes reach half of this on either side of zero; constant and input waves use it
    // whole.
    float amplitude;
    // One cycle in units of t; constant and input waves ignore it.
    float period;
    // Subtracted from t, so a positive delay shifts the wave later.
    float delay;
    // When false the wave is skipped together with its operation.
    bool status;
};

// A sum of simple waves, combined strictly left to right.
class XWaves : public XCurve {
public:
    XWaves() : XCurve(0) {}

    // Joins the wave with XWAVE_ADD and no delay.
    uint32_t AddWave(XWAVE_TYPE type, float period, float amplitude);
    uint32_t AddWave(XWAVE_TYPE type, float period, float amplitude, XWAVE_OPERATION operation, float delay);
    void RemoveWave(uint32_t index);
    void ClearAll() { waves_.clear(); }
    uint32_t GetNumberOfWaves() const { return static_cast<uint32_t>(waves_.size()); }

    void SetType(uint32_t index, XWAVE_TYPE type);
    void SetOperation(uint32_t index, XWAVE_OPERATION operation);
    void SetParams(uint32_t index, float period, float amplitude, float delay);
    // False for an index past the end; otherwise it writes through all the pointers, so none may
    // be null.
    bool GetParams(uint32_t index, XWAVE_TYPE* type, XWAVE_OPERATION* operation, float* period, float* amplitude,
                   float* delay, bool* status) const;
    void SetStatus(uint32_t index, bool on);
    // Also false where no wave exists.
    bool GetStatus(uint32_t index) const;

    // Texts of the script; an unknown text gives a value outside the enumeration.
    static XWAVE_TYPE getType(const std::string& text);
    // Empty for a value outside the enumeration.
    static std::string getType(XWAVE_TYPE type);
    static XWAVE_OPERATION getOperation(const std::string& text);
    static std::string getOperation(XWAVE_OPERATION operation);
    // The texts of the types and operations, in the order of their codes.
    static std::vector<std::string> typeNames();
    static std::vector<std::string> operationNames();

    float GetValue(float t) override;
    void saveXML(std::ostream& os) override;
    std::string getTypeString() override { return "XWave"; }

private:
    float GetWaveValueAt(float t, uint32_t index) const;

    std::vector<XWaveRecord> waves_;
};
