#include "ImportBench.h"

// The largest model of its format among assimp's test models.
static void BM_Md2LoaderImport( benchmark::State & p_state )
{
	TrivetBench::EngineImport( p_state, "Md2Loader", TrivetBench::TestModel( "MD2/faerie.md2" ) );
}

static void BM_Md2AssimpImport( benchmark::State & p_state )
{
	TrivetBench::AssimpImport( p_state, TrivetBench::TestModel( "MD2/faerie.md2" ) );
}

BENCHMARK( BM_Md2LoaderImport )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_Md2AssimpImport )->Unit( benchmark::kMillisecond );
