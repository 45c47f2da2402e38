// SPDX-License-Identifier: GPL-3.0-or-later
// The run header and the five result records shared with the engine and the movie file.
// These are a binary interface: little-endian, packed, every field 4-byte aligned. Lengths in metres,
// stresses in pascals with tension positive, angles in radians, times in seconds.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KELVOR2D_TITLE_SIZE 160
// KELVOR2DMODELGEOMETRY.type of a fracture element: below it boundary elements, above it other elements.
#define KELVOR2D_FRACTURE_TYPE 5

typedef struct KELVOR2DRUNHEADER {
    char RunTitle[KELVOR2D_TITLE_SIZE]; // zero-terminated, at most 159 characters
    float WindowCopy[4];                // engine's copy of the display window; not read by the program
    float WindowXMin;                   // display window, model x/y
    float WindowYMin;
    float WindowXMax;
    float WindowYMax;
    int32_t GridNumX; // stress sampling points of the display window along x
    int32_t GridNumY;
    float DeltaSxx; // far-field stress increments, read on command 12
    float DeltaSyy;
    float DeltaSxy;
    float DeltaSs; // boundary increments (stress in Pa or displacement in m), read on command 13
    float DeltaSn;
    int32_t CycleLimit;   // cycles of a restarted calculation, read on command 14
    int32_t ElementCount; // valid geometry and AE records
    int32_t reserved[3];
    float Sxx; // current far-field stresses
    float Syy;
    float Sxy;
    int32_t StressCount1; // stress records = StressCount1 + StressCount2
    int32_t StressCount2;
    float CreepV1; // creep parameters, read on command 35
    float CreepV2;
    float CreepTotalTime;
    float CreepMinStep;
    float CreepMaxStep;
    int32_t CreepN1;
    int32_t CreepN2;
    float CreepTime; // creep outputs
    float CreepTimeStep;
    float MaxCrackVelocity;
    int32_t Cycle;
    int32_t CycleCount;
    int32_t JointCount;
    int32_t ConductivityCount;
} KELVOR2DRUNHEADER;

typedef struct KELVOR2DMODELGEOMETRY {
    float x1;
    float y1;
    float x2;
    float y2;
    int32_t state;    // 0 elastic, 1 open, 2 slipping
    int32_t type;     // 0..4 boundary element, 5 fracture element, above 5 other
    int32_t water;    // non-zero: the fracture element holds water
    int32_t material; // 1-based; 0 = none
} KELVOR2DMODELGEOMETRY;

typedef struct KELVOR2DSTRESSDATA {
    float x;
    float y;
    float sigma1;
    float sigma2;
    float angle1;
    float tauMax;
    float angleTau;
    float disp;
    float angleDisp;
} KELVOR2DSTRESSDATA;

typedef struct KELVOR2D_AE {
    float x;
    float y;
    float magnitude; // below -6: no event at this element in the latest step
} KELVOR2D_AE;

typedef struct KELVOR2D_JOINT {
    float x;
    float y;
    float shearDisp;
    float shearAngle;
    float normalDisp;
    float normalAngle;
    float aperture;
    float apertureAngle;
} KELVOR2D_JOINT;

typedef struct KELVOR2D_PERMEABILITY {
    float x;
    float y;
    float cx;
    float cy;
    float cr;
    float cs;
} KELVOR2D_PERMEABILITY;

#ifdef __cplusplus
} // extern "C"
#define K2D_RECORD_ASSERT(cond, text) static_assert(cond, text)
#else
#define K2D_RECORD_ASSERT(cond, text) _Static_assert(cond, text)
#endif

K2D_RECORD_ASSERT(sizeof(float) == 4 && sizeof(int32_t) == 4, "records need 4-byte float and int");

K2D_RECORD_ASSERT(sizeof(KELVOR2DRUNHEADER) == 316, "run header size");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, RunTitle) == 0, "RunTitle");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, WindowCopy) == 160, "WindowCopy");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, WindowXMin) == 176, "WindowXMin");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, WindowYMin) == 180, "WindowYMin");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, WindowXMax) == 184, "WindowXMax");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, WindowYMax) == 188, "WindowYMax");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, GridNumX) == 192, "GridNumX");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, GridNumY) == 196, "GridNumY");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, DeltaSxx) == 200, "DeltaSxx");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, DeltaSyy) == 204, "DeltaSyy");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, DeltaSxy) == 208, "DeltaSxy");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, DeltaSs) == 212, "DeltaSs");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, DeltaSn) == 216, "DeltaSn");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, CycleLimit) == 220, "CycleLimit");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, ElementCount) == 224, "ElementCount");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, reserved) == 228, "reserved");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, Sxx) == 240, "Sxx");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, Syy) == 244, "Syy");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, Sxy) == 248, "Sxy");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, StressCount1) == 252, "StressCount1");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, StressCount2) == 256, "StressCount2");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, CreepV1) == 260, "CreepV1");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, CreepV2) == 264, "CreepV2");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, CreepTotalTime) == 268, "CreepTotalTime");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, CreepMinStep) == 272, "CreepMinStep");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, CreepMaxStep) == 276, "CreepMaxStep");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, CreepN1) == 280, "CreepN1");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, CreepN2) == 284, "CreepN2");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, CreepTime) == 288, "CreepTime");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, CreepTimeStep) == 292, "CreepTimeStep");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, MaxCrackVelocity) == 296, "MaxCrackVelocity");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, Cycle) == 300, "Cycle");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, CycleCount) == 304, "CycleCount");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, JointCount) == 308, "JointCount");
K2D_RECORD_ASSERT(offsetof(KELVOR2DRUNHEADER, ConductivityCount) == 312, "ConductivityCount");

K2D_RECORD_ASSERT(sizeof(KELVOR2DMODELGEOMETRY) == 32, "geometry record size");
K2D_RECORD_ASSERT(offsetof(KELVOR2DMODELGEOMETRY, x1) == 0, "x1");
K2D_RECORD_ASSERT(offsetof(KELVOR2DMODELGEOMETRY, y1) == 4, "y1");
K2D_RECORD_ASSERT(offsetof(KELVOR2DMODELGEOMETRY, x2) == 8, "x2");
K2D_RECORD_ASSERT(offsetof(KELVOR2DMODELGEOMETRY, y2) == 12, "y2");
K2D_RECORD_ASSERT(offsetof(KELVOR2DMODELGEOMETRY, state) == 16, "state");
K2D_RECORD_ASSERT(offsetof(KELVOR2DMODELGEOMETRY, type) == 20, "type");
K2D_RECORD_ASSERT(offsetof(KELVOR2DMODELGEOMETRY, water) == 24, "water");
K2D_RECORD_ASSERT(offsetof(KELVOR2DMODELGEOMETRY, material) == 28, "material");

K2D_RECORD_ASSERT(sizeof(KELVOR2DSTRESSDATA) == 36, "stress record size");
K2D_RECORD_ASSERT(offsetof(KELVOR2DSTRESSDATA, x) == 0, "x");
K2D_RECORD_ASSERT(offsetof(KELVOR2DSTRESSDATA, y) == 4, "y");
K2D_RECORD_ASSERT(offsetof(KELVOR2DSTRESSDATA, sigma1) == 8, "sigma1");
K2D_RECORD_ASSERT(offsetof(KELVOR2DSTRESSDATA, sigma2) == 12, "sigma2");
K2D_RECORD_ASSERT(offsetof(KELVOR2DSTRESSDATA, angle1) == 16, "angle1");
K2D_RECORD_ASSERT(offsetof(KELVOR2DSTRESSDATA, tauMax) == 20, "tauMax");
K2D_RECORD_ASSERT(offsetof(KELVOR2DSTRESSDATA, angleTau) == 24, "angleTau");
K2D_RECORD_ASSERT(offsetof(KELVOR2DSTRESSDATA, disp) == 28, "disp");
K2D_RECORD_ASSERT(offsetof(KELVOR2DSTRESSDATA, angleDisp) == 32, "angleDisp");

K2D_RECORD_ASSERT(sizeof(KELVOR2D_AE) == 12, "AE record size");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_AE, x) == 0, "x");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_AE, y) == 4, "y");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_AE, magnitude) == 8, "magnitude");

K2D_RECORD_ASSERT(sizeof(KELVOR2D_JOINT) == 32, "joint record size");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_JOINT, x) == 0, "x");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_JOINT, y) == 4, "y");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_JOINT, shearDisp) == 8, "shearDisp");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_JOINT, shearAngle) == 12, "shearAngle");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_JOINT, normalDisp) == 16, "normalDisp");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_JOINT, normalAngle) == 20, "normalAngle");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_JOINT, aperture) == 24, "aperture");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_JOINT, apertureAngle) == 28, "apertureAngle");

K2D_RECORD_ASSERT(sizeof(KELVOR2D_PERMEABILITY) == 24, "conductivity record size");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_PERMEABILITY, x) == 0, "x");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_PERMEABILITY, y) == 4, "y");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_PERMEABILITY, cx) == 8, "cx");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_PERMEABILITY, cy) == 12, "cy");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_PERMEABILITY, cr) == 16, "cr");
K2D_RECORD_ASSERT(offsetof(KELVOR2D_PERMEABILITY, cs) == 20, "cs");

#undef K2D_RECORD_ASSERT
