// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one command round trip through the bridge's slots (no Qt application: no event pumping).
#include "bridge/Sabrel.h"

#include <benchmark/benchmark.h>

static void BM_CommandRoundTrip(benchmark::State& state)
{
    int32_t code = 14;
    for (auto _ : state) {
        WindowMessageOut(&code);
        benchmark::DoNotOptimize(WindowMessageIn());
    }
}
BENCHMARK(BM_CommandRoundTrip);

static void BM_TextSlots(benchmark::State& state)
{
    const char* input = "/home/user/models/tunnel_with_fractures.dat";
    const char* movie = "/home/user/models/tunnel_with_fractures.mvi";
    char a[SABREL_TEXT_SLOT_SIZE];
    char b[SABREL_TEXT_SLOT_SIZE];
    for (auto _ : state) {
        SetKelvorText(input, movie);
        WindowTextIn(a, b);
        benchmark::DoNotOptimize(a[0]);
    }
}
BENCHMARK(BM_TextSlots);
