// The drawing code's float math. Every iteration feeds on the previous one's
// result (a dependent chain), so the figures are latencies, not throughput:
// ns per matrix product (affine fast path and the full sum), per general
// inverse, and per random draw.

#include <benchmark/benchmark.h>

#include "render/matrix.h"
#include "render/random.h"

namespace {

// A turn and a small translation: products of it stay bounded however long the chain.
Matrix4 affine_step()
{
    Matrix4 m;
    m.load_rotation(1.0, Vector3(1, 2, 3));
    m.set_translation(Vector3(0.01f, 0.02f, 0.03f));
    return m;
}

// The same with a bottom row that is not (0, 0, 0, 1), so no fast path applies;
// scaled to keep the chain from growing.
Matrix4 projective_step()
{
    Matrix4 m = affine_step();
    m.m[3] = 0.001f;
    m.m[15] = 0.999f;
    return m;
}

void BM_MatrixProductAffine(benchmark::State& state)
{
    const Matrix4 step = affine_step();
    Matrix4 m;
    m.load_identity();
    for (auto _ : state) {
        m = m * step;
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MatrixProductAffine);

void BM_MatrixProductGeneral(benchmark::State& state)
{
    const Matrix4 step = projective_step();
    Matrix4 m = projective_step();
    for (auto _ : state) {
        m = m * step;
        // Renormalise rarely enough not to show: the chain must not drift to 0 or inf.
        if (m.m[15] < 0.5f || m.m[15] > 2.0f)
            m = projective_step();
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MatrixProductGeneral);

void BM_MatrixInverseGeneral(benchmark::State& state)
{
    // Inverting twice comes back, so the chain stays on two well-conditioned matrices.
    Matrix4 m(4, 1, 0.5f, 0.25f, 1, 5, 1, 0.5f, 0.5f, 1, 6, 1, 2, -3, 1, 7);
    for (auto _ : state) {
        m = m.inverse();
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_MatrixInverseGeneral);

void BM_RanmarNext(benchmark::State& state)
{
    RanmarState s;
    ranmar_init_default(&s);
    for (auto _ : state)
        benchmark::DoNotOptimize(ranmar_next(&s));
}
BENCHMARK(BM_RanmarNext);

}  // namespace
