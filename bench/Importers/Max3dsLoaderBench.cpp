#include "ImportBench.h"

// The largest model of its format among assimp's test models.
static void BM_Max3dsLoaderImport( benchmark::State & p_state )
{
	TrivetBench::EngineImport( p_state, "Max3dsLoader", TrivetBench::TestModel( "3DS/fels.3ds" ) );
}

static void BM_Max3dsAssimpImport( benchmark::State & p_state )
{
	TrivetBench::AssimpImport( p_state, TrivetBench::TestModel( "3DS/fels.3ds" ) );
}

BENCHMARK( BM_Max3dsLoaderImport )->Unit( benchmark::kMillisecond );
BENCHMARK( BM_Max3dsAssimpImport )->Unit( benchmark::kMillisecond );
