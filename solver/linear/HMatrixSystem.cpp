// SPDX-License-Identifier: GPL-3.0-or-later
#include "HMatrixSystem.h"

#include "DenseLu.h"

#include <hmat/hmat.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <vector>

namespace k2d::solver::linear {

namespace {

// Blocks of clusters whose distance is at least half the larger diameter are compressed.
constexpr double kAdmissibilityEta = 2.0;
// Widest compressed block: each is computed whole before it is compressed, so this bounds the memory
// of the fill (32 MB a block) and the work between two ticks of the gate.
constexpr std::size_t kMostBlockWidth = 2048;
// Right-hand sides solved between two ticks of the gate.
constexpr int kSolveSlice = 64;

void initialiseLibrary(hmat_interface_t& hmat)
{
    static std::once_flag once;
    std::call_once(once, [&] { hmat.init(); });
}

} // namespace

struct HMatrixSystem::Impl {
    hmat_interface_t hmat{};
    hmat_cluster_tree_t* tree = nullptr;
    hmat_matrix_t* matrix = nullptr;
    int order = 0;
    int threads = 0;
    bool filled = false, factorised = false;

    // While filling: where the blocks come from, and whether the gate said stop.
    std::vector<int> indices;
    const BlockGenerator* generator = nullptr;
    ProgressGate* gate = nullptr;
    bool stopped = false;
    std::vector<int> rows, columns; // scratch for one block's generator indices

    // Unknowns without a position (the generator gives NaN): kept out of the tree and solved through
    // their Schur complement, dense: W = H⁻¹ A_PF, S = A_FF - A_FP W.
    std::vector<int> placed, free;  // positions within the fill's indices
    Eigen::MatrixXd aPF, aFP, w;
    DenseLu s;

    Impl()
    {
        hmat_init_default_interface(&hmat, HMAT_DOUBLE_PRECISION);
        initialiseLibrary(hmat);
    }
    ~Impl() { release(); }

    void release()
    {
        if (matrix)
            hmat.destroy(matrix);
        if (tree)
            hmat_delete_cluster_tree(tree);
        matrix = nullptr;
        tree = nullptr;
        order = 0;
        placed.clear();
        free.clear();
        aPF = aFP = w = Eigen::MatrixXd();
        s.reset();
        filled = factorised = false;
    }
};

namespace {

// What prepare hands to compute: the block's place in the library's numbering and the maps back.
struct BlockPlace {
    HMatrixSystem::Impl* impl = nullptr;
    int rowStart = 0, colStart = 0;
    const int* rowToClient = nullptr;
    const int* colToClient = nullptr;
};

} // namespace

// The library's callbacks (C linkage through plain function pointers).
static void releaseBlockPlace(void* data) { delete static_cast<BlockPlace*>(data); }

static void prepareBlock(int rowStart, int, int colStart, int, int* rowHmat2Client, int*, int* colHmat2Client,
                         int*, void* context, hmat_block_info_t* info)
{
    info->user_data = new BlockPlace{static_cast<HMatrixSystem::Impl*>(context), rowStart, colStart,
                                     rowHmat2Client, colHmat2Client};
    info->release_user_data = releaseBlockPlace;
    info->block_type = hmat_block_full;
}

static void computeBlock(void* data, int rowStart, int rowCount, int colStart, int colCount, void* out)
{
    const BlockPlace& place = *static_cast<const BlockPlace*>(data);
    HMatrixSystem::Impl& m = *place.impl;
    double* block = static_cast<double*>(out);
    if (m.stopped) {
        std::fill(block, block + std::size_t(rowCount) * std::size_t(colCount), 0.0);
        return;
    }
    m.rows.resize(std::size_t(rowCount));
    m.columns.resize(std::size_t(colCount));
    for (int i = 0; i < rowCount; ++i)
        m.rows[std::size_t(i)] = m.indices[std::size_t(place.rowToClient[place.rowStart + rowStart + i])];
    for (int j = 0; j < colCount; ++j)
        m.columns[std::size_t(j)] = m.indices[std::size_t(place.colToClient[place.colStart + colStart + j])];
    if (!m.generator->fill(m.rows, m.columns, block, rowCount, *m.gate)) {
        m.stopped = true;
        std::fill(block, block + std::size_t(rowCount) * std::size_t(colCount), 0.0);
    }
}

static void tickGate(hmat_progress_t* progress) { static_cast<ProgressGate*>(progress->user_data)->tick(); }

HMatrixSystem::HMatrixSystem(double tolerance) : m_tolerance(tolerance), m(std::make_unique<Impl>()) {}

HMatrixSystem::~HMatrixSystem() = default;

bool HMatrixSystem::fill(const BlockGenerator& generator, std::span<const int> indices, ProgressGate& gate)
{
    m->release();
    m->order = int(indices.size());
    if (m->order == 0) {
        m->filled = true;
        return gate.tick();
    }
    std::vector<double> xy(2 * indices.size());
    if (!generator.positions(indices, xy.data()))
        for (std::size_t i = 0; i < indices.size(); ++i) {
            xy[2 * i] = double(i);
            xy[2 * i + 1] = 0.0;
        }
    std::vector<double> placedXy;
    m->indices.clear();
    for (int i = 0; i < m->order; ++i)
        if (std::isfinite(xy[2 * std::size_t(i)]) && std::isfinite(xy[2 * std::size_t(i) + 1])) {
            m->placed.push_back(i);
            m->indices.push_back(indices[std::size_t(i)]);
            placedXy.push_back(xy[2 * std::size_t(i)]);
            placedXy.push_back(xy[2 * std::size_t(i) + 1]);
        } else {
            m->free.push_back(i);
        }
    const int np = int(m->placed.size()), nf = int(m->free.size());
    if (nf > 0) {
        std::vector<int> freeIndices;
        for (int i : m->free)
            freeIndices.push_back(indices[std::size_t(i)]);
        m->aPF.resize(np, nf);
        m->aFP.resize(nf, np);
        Eigen::MatrixXd aFF(nf, nf);
        if ((np > 0 && !generator.fill(m->indices, freeIndices, m->aPF.data(), np, gate))
            || (np > 0 && !generator.fill(freeIndices, m->indices, m->aFP.data(), nf, gate))
            || !generator.fill(freeIndices, freeIndices, aFF.data(), nf, gate)) {
            m->release();
            return false;
        }
        m->w = std::move(aFF); // A_FF until factorise forms S from it
    }
    if (np == 0) {
        m->filled = true;
        return true;
    }

    // Boxes split in halves: coincident unknowns (the two components of an element) stay in one cluster,
    // where splitting by the median count may part them, and the LU, which pivots only within its
    // leaves, then loses digits (a residual of 3e-4 at 8400 unknowns).
    hmat_clustering_algorithm_t* clustering = hmat_create_clustering_geometric();
    m->tree = hmat_create_cluster_tree(placedXy.data(), 2, np, clustering);
    hmat_delete_clustering(clustering);
    hmat_admissibility_param_t parameters;
    hmat_init_admissibility_param(&parameters);
    parameters.eta = kAdmissibilityEta;
    parameters.max_width = kMostBlockWidth;
    hmat_admissibility_t* admissibility = hmat_create_admissibility(&parameters);
    m->matrix = m->hmat.create_empty_hmatrix_admissibility(m->tree, m->tree, 0, admissibility);
    hmat_delete_admissibility(admissibility);
    m->hmat.set_low_rank_epsilon(m->matrix, m_tolerance);

    hmat_assemble_context_t context;
    hmat_assemble_context_init(&context);
    context.user_context = m.get();
    context.prepare = prepareBlock;
    context.block_compute = computeBlock;
    // The whole block is computed and then compressed: partial cross approximation, which samples rows and
    // columns, misses the structure of the two interleaved components of an element and stops early.
    context.compression = hmat_create_compression_aca_full(m_tolerance);
    context.lower_symmetric = 0;
    context.factorization = hmat_factorization_none;
    context.progress = nullptr;
    m->generator = &generator;
    m->gate = &gate;
    m->stopped = false;
    setBlasThreadsFor(m->order, m->threads);
    int failed = 0;
    try {
        failed = m->hmat.assemble_generic(m->matrix, &context);
    } catch (const std::exception&) {
        failed = 1;
    }
    hmat_delete_compression(context.compression);
    m->generator = nullptr;
    m->gate = nullptr;
    if (m->stopped || failed != 0) {
        m->release();
        return false;
    }
    m->filled = true;
    return true;
}

SystemMatrix::Result HMatrixSystem::factorise(ProgressGate& gate)
{
    m->factorised = false;
    if (!m->filled)
        return Result::Singular;
    if (m->placed.empty())
        return factoriseFree(gate);
    if (!gate.force())
        return Result::Cancelled;
    hmat_factorization_context_t context;
    hmat_factorization_context_init(&context);
    context.factorization = hmat_factorization_lu;
    // The library reports its progress on this thread: the gate is ticked (the host's hook keeps being
    // called), and a stop it asks for takes effect when the factorisation returns.
    hmat_progress_t progress{};
    progress.user_data = &gate;
    progress.update = tickGate;
    context.progress = &progress;
    setBlasThreadsFor(m->order, m->threads);
    int failed = 0;
    try {
        failed = m->hmat.factorize_generic(m->matrix, &context);
    } catch (const std::exception&) {
        failed = 1; // a leaf without a pivot
    }
    m->filled = false; // the entries are now the factors
    if (failed != 0) {
        m->release();
        return Result::Singular;
    }
    if (!gate.force())
        return Result::Cancelled;
    return factoriseFree(gate);
}

SystemMatrix::Result HMatrixSystem::factoriseFree(ProgressGate& gate)
{
    // W = H⁻¹ A_PF and S = A_FF - A_FP W (A_FF held in w until now).
    if (!m->free.empty()) {
        Eigen::MatrixXd s = std::move(m->w);
        m->w = m->aPF;
        if (!m->placed.empty()) {
            if (!solvePlaced(m->w, gate))
                return Result::Cancelled;
            s.noalias() -= m->aFP * m->w;
        }
        switch (m->s.factorise(std::move(s), gate)) {
        case DenseLu::Result::Cancelled:
            return Result::Cancelled;
        case DenseLu::Result::Singular:
            m->release();
            return Result::Singular;
        case DenseLu::Result::Ok:
            break;
        }
    }
    m->factorised = true;
    return Result::Ok;
}

bool HMatrixSystem::solvePlaced(Eigen::MatrixXd& b, ProgressGate& gate) const
{
    setBlasThreadsFor(m->order, m->threads);
    for (Eigen::Index c = 0; c < b.cols(); c += kSolveSlice) {
        if (!gate.tick())
            return false;
        const int count = int(std::min<Eigen::Index>(kSolveSlice, b.cols() - c));
        Eigen::MatrixXd slice = b.middleCols(c, count);
        m->hmat.solve_systems(m->matrix, slice.data(), count);
        b.middleCols(c, count) = slice;
    }
    return true;
}

bool HMatrixSystem::solve(Eigen::MatrixXd& b, ProgressGate& gate) const
{
    if (m->order == 0 || b.cols() == 0)
        return gate.tick();
    const int np = int(m->placed.size()), nf = int(m->free.size());
    Eigen::MatrixXd placed(np, b.cols()), free(nf, b.cols());
    for (int i = 0; i < np; ++i)
        placed.row(i) = b.row(m->placed[std::size_t(i)]);
    for (int i = 0; i < nf; ++i)
        free.row(i) = b.row(m->free[std::size_t(i)]);
    if (np > 0 && !solvePlaced(placed, gate))
        return false;
    if (nf > 0) {
        if (np > 0)
            free.noalias() -= m->aFP * placed;
        if (!m->s.solve(free, gate))
            return false;
        if (np > 0)
            placed.noalias() -= m->w * free;
    }
    for (int i = 0; i < np; ++i)
        b.row(m->placed[std::size_t(i)]) = placed.row(i);
    for (int i = 0; i < nf; ++i)
        b.row(m->free[std::size_t(i)]) = free.row(i);
    return gate.tick();
}

void HMatrixSystem::solve(Eigen::VectorXd& b) const
{
    const ProgressHook never = [] { return true; };
    ProgressGate gate(never);
    Eigen::MatrixXd column = b;
    solve(column, gate);
    b = column.col(0);
}

bool HMatrixSystem::valid() const { return m->factorised; }

int HMatrixSystem::order() const { return m->order; }

void HMatrixSystem::reset() { m->release(); }

void HMatrixSystem::setThreads(int threads) { m->threads = threads; }

std::int64_t HMatrixSystem::memoryBytes() const
{
    hmat_info_t info{};
    if (m->matrix)
        m->hmat.get_info(m->matrix, &info);
    // The stored terms, the leaves' pivots, the tree's numbering, and the unplaced unknowns' blocks.
    return 8 * std::int64_t(info.compressed_size) + 4 * std::int64_t(m->order) * 3
           + 8 * std::int64_t(m->aPF.size() + m->aFP.size() + m->w.size()) + m->s.memoryBytes();
}

} // namespace k2d::solver::linear
