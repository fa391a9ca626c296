#include "numerics/matrix.h"

#include <algorithm>
#include <functional>
#include <istream>
#include <ostream>

namespace nmk {
namespace {

template <typename Operation>
CMatrix Combine(const CMatrix& a, const CMatrix& b, Operation operation) {
    CMatrix result(a.Rows(), a.Cols());
    for (int i = 0; i < a.Rows(); ++i) {
        for (int j = 0; j < a.Cols(); ++j)
            result(i, j) = operation(a(i, j), b(i, j));
    }
    return result;
}

}  // namespace

CMatrix::CMatrix(int rows, int cols, double value) : m_Rows(rows), m_Cols(cols), m_Data(rows * cols, value) {}

CMatrix::CMatrix(int rows, int cols, std::span<const double> values) : CMatrix(rows, cols) {
    std::ranges::copy(values.first(m_Data.size()), m_Data.begin());
}

CMatrix CMatrix::operator*(const CMatrix& b) const {
    CMatrix product(m_Rows, b.m_Cols);
    for (int i = 0; i < m_Rows; ++i) {
        for (int j = 0; j < b.m_Cols; ++j) {
            for (int k = 0; k < m_Cols; ++k)
                product(i, j) += (*this)(i, k) * b(k, j);
        }
    }
    return product;
}

CMatrix CMatrix::operator+(const CMatrix& b) const {
    return Combine(*this, b, std::plus());
}

CMatrix CMatrix::operator-(const CMatrix& b) const {
    return Combine(*this, b, std::minus());
}

bool CMatrix::operator==(const CMatrix& b) const {
    if (b.m_Rows < m_Rows || b.m_Cols < m_Cols)
        return false;
    for (int i = 0; i < m_Rows; ++i) {
        if (!std::ranges::equal((*this)[i], b[i].first(m_Cols)))
            return false;
    }
    return true;
}

CMatrix CMatrix::ElementProduct(const CMatrix& a, const CMatrix& b) {
    return Combine(a, b, std::multiplies());
}

CMatrix CMatrix::Scale(const CMatrix& a, double factor) {
    CMatrix scaled = a;
    for (double& element : scaled.m_Data)
        element *= factor;
    return scaled;
}

std::istream& CMatrix::Read(std::istream& stream, CMatrix& matrix) {
    for (double& element : matrix.m_Data)
        stream >> element;
    return stream;
}

std::ostream& CMatrix::Write(std::ostream& stream, const CMatrix& matrix) {
    for (int i = 0; i < matrix.m_Rows; ++i) {
        for (const double element : matrix[i])
            stream << element << ' ';
        stream << '\n';
    }
    return stream;
}

}  // namespace nmk
