// The steps of the band-pass bank and the band followers, written once over one instruction set's
// registers. uBankKernel.cpp includes this file once per set, inside that set's namespace and under its
// target, so that every function here is compiled for that set alone (hence no include guard). The set's
// operations come in its struct TOps: its register TReg and comparison result TMask, aligned and unaligned
// loads and stores, set1 (a value in every lane), lanes (four lanes in each band of a register) and
// storeSums (a block's run sums in the output order), and the followers' magnitude, comparisons, select
// and sides (the two sides' inputs of a register's worth of bands).
// The arithmetic is written with the registers' own operators, which are what the sets' add, subtract and
// multiply intrinsics are: one instruction each, never fused (the build does not contract).

using TReg = TOps::TReg;
using TMask = TOps::TMask;

// Floats in a register, and of them bands of BANK_LANES lanes.
constexpr int WIDTH = int(sizeof(TReg) / sizeof(float));
constexpr int BANDS_PER_REGISTER = WIDTH / BANK_LANES;

// One pass of G registers of bands, each step taken for every register before the next step, so that
// the recursions' independent operations sit side by side.
template <int G>
inline void passes(TReg* band, TReg* low, TReg* high, TReg x, const TReg* coefficient, TReg q, TReg k,
                   TReg eps) {
    TReg t[G];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        t[g] = band[g] * band[g] + eps;
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        t[g] = t[g] * band[g] * k;
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        band[g] = band[g] - t[g] + eps;
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        high[g] = x - low[g] - q * band[g] + eps;
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        band[g] = high[g] * coefficient[g] + band[g] + eps;
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g)
        low[g] = coefficient[g] * band[g] + low[g] + eps;
}

// G registers of bands from band `first` over the run: both sub-samples of every sample, the summed
// output of each (gain x band + offset, twice) stored lane by lane with the samples side by side.
template <int G>
inline void block(TBankState& st, int first, int length, TReg q, const float* x1, const float* x2, float* out,
                  float* out0) {
    const TReg k = TOps::set1(SATURATION);
    const TReg eps = TOps::set1(DENORMAL_OFFSET);
    TReg band[G], low[G], high[G], coefficient[G], gain[G];
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        const int i = (first + BANDS_PER_REGISTER * g) * BANK_LANES;
        coefficient[g] = TOps::load(st.coefficient + i);
        gain[g] = TOps::load(st.gain + i);
        band[g] = TOps::load(st.band + i);
        high[g] = TOps::load(st.high + i);
        low[g] = TOps::load(st.low + i);
    }
    alignas(sizeof(TReg)) float y[G][BANK_RUN][WIDTH];
    for (int s = 0; s < length; ++s) {
        const TReg a = TOps::lanes(x1 + s * BANK_LANES);
        const TReg b = TOps::lanes(x2 + s * BANK_LANES);
        TReg first1[G];
        passes<G>(band, low, high, a, coefficient, q, k, eps);
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g)
            first1[g] = gain[g] * band[g] + eps;
        passes<G>(band, low, high, b, coefficient, q, k, eps);
#pragma GCC unroll 8
        for (int g = 0; g < G; ++g) {
            const TReg second = gain[g] * band[g] + eps;
            TOps::store(y[g][s], first1[g] + second);
        }
    }
#pragma GCC unroll 8
    for (int g = 0; g < G; ++g) {
        const int i = (first + BANDS_PER_REGISTER * g) * BANK_LANES;
        TOps::store(st.band + i, band[g]);
        TOps::store(st.low + i, low[g]);
        TOps::store(st.high + i, high[g]);
        for (int s = length; s < BANK_RUN; ++s)
            TOps::store(y[g][s], TReg{});
        TOps::storeSums(y[g][0], out0 + i, out + i * BANK_RUN);
    }
}

// The bands from `from` on in blocks of GROUPS registers, then of half and a quarter as many while a block
// holds four bands or more; returns the first band left.
inline int bankFrom(int from, int bands, int length, TBankState& s, const float* q4, const float* x1,
                    const float* x2, float* out, float* out0) {
    const TReg q = TOps::lanes(q4);
    int b = from;
    for (; b + GROUPS * BANDS_PER_REGISTER <= bands; b += GROUPS * BANDS_PER_REGISTER)
        block<GROUPS>(s, b, length, q, x1, x2, out, out0);
    for (; b + GROUPS / 2 * BANDS_PER_REGISTER <= bands; b += GROUPS / 2 * BANDS_PER_REGISTER)
        block<GROUPS / 2>(s, b, length, q, x1, x2, out, out0);
    if constexpr (GROUPS / 4 * BANDS_PER_REGISTER >= 4)
        for (; b + GROUPS / 4 * BANDS_PER_REGISTER <= bands; b += GROUPS / 4 * BANDS_PER_REGISTER)
            block<GROUPS / 4>(s, b, length, q, x1, x2, out, out0);
    return b;
}

// |x| + offset > e: rise to x (1 - attack) + e attack + offset, hold 0; else the hold counts up, and at 1
// or more it becomes 2 and the envelope falls to x (1 - decay) + e decay + offset. The bands a register
// at a time while a register's worth is left; returns the first band left.
inline int followersFrom(int bands, const float* first, float* envelope, float* hold,
                         const TFollowerSettings& f) {
    const TReg eps = TOps::set1(DENORMAL_OFFSET);
    const TReg attack = TOps::set1(f.attack), attackRest = TOps::set1(f.attackRest);
    const TReg decay = TOps::set1(f.decay), decayRest = TOps::set1(f.decayRest);
    const TReg holdStep = TOps::set1(f.holdStep);
    const TReg one = TOps::set1(1.0f), two = TOps::set1(2.0f);
    int i = 0;
    for (; i + WIDTH <= bands; i += WIDTH) {
        TReg side[2];
        TOps::sides(first + i * BANK_LANES, side);
        for (int n = 0; n < 2; ++n) {
            float* env = envelope + n * BANK_BANDS + i;
            float* h = hold + n * BANK_BANDS + i;
            const TReg x = TOps::magnitude(side[n]) + eps;
            const TReg e = TOps::loadu(env);
            const TReg counted = TOps::loadu(h) + holdStep;
            const TMask rise = TOps::greater(x, e);
            const TMask fall = TOps::andNot(rise, TOps::notBelow(counted, one));
            const TReg risen = x * attackRest + e * attack + eps;
            const TReg fallen = x * decayRest + e * decay + eps;
            TOps::storeu(env, TOps::select(rise, risen, TOps::select(fall, fallen, e)));
            TOps::storeu(h, TOps::select(rise, TReg{}, TOps::select(fall, two, counted)));
        }
    }
    return i;
}
