// The handle owner: closes once, knows each kind's invalid value, keeps the last error.
#include "platform/manejador.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace vqx {
namespace {

std::vector<int> cerrados;
void Cerrar(int h) {
  cerrados.push_back(h);
  errno = EBADF;  // as a failing close would
}
// A kind whose "no handle" is -1 and for which 0 is a real handle (POSIX descriptors, files).
struct MenosUno {
  static int Valor() noexcept { return -1; }
};
using Descriptor = Manejador<int, Cerrar, MenosUno>;
using Nulo = Manejador<int, Cerrar>;

class ManejadorTest : public ::testing::Test {
 protected:
  void SetUp() override { cerrados.clear(); }
};

TEST_F(ManejadorTest, ElValorInvalidoEsElDeLaPolitica) {
  {
    Descriptor vacio;
    EXPECT_FALSE(vacio);
    EXPECT_EQ(vacio.get(), -1);
    Descriptor cero(0);
    EXPECT_TRUE(cero) << "0 is a real handle of this kind";
    Descriptor invalido(-1);
    EXPECT_FALSE(invalido);
  }
  EXPECT_EQ(cerrados, std::vector<int>{0}) << "only the real handle is closed";
  {
    Nulo nulo(0);
    EXPECT_FALSE(nulo);
  }
  EXPECT_EQ(cerrados, std::vector<int>{0});
}

TEST_F(ManejadorTest, CierraUnaSolaVezAlMoverSoltarYReemplazar) {
  {
    Descriptor a(3);
    Descriptor b(std::move(a));
    EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): the moved-from owner holds nothing
    EXPECT_EQ(a.get(), -1);
    Descriptor c(4);
    c = std::move(b);  // 4 goes, 3 stays with c
    EXPECT_EQ(cerrados, std::vector<int>{4});
    c.reset(5);  // 3 goes
    Descriptor d(6);
    EXPECT_EQ(d.release(), 6);
    *d.put() = 7;
  }
  EXPECT_EQ(cerrados, (std::vector<int>{4, 3, 7, 5}));
}

TEST_F(ManejadorTest, ElErrorDelSistemaSobreviveAlCierre) {
  errno = ENOENT;
  { Descriptor d(8); }
  ASSERT_EQ(cerrados, std::vector<int>{8}) << "the close ran, and set its own error";
  EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace vqx
