#include "support/CgCubeCases.h"

TEST( CompatCg, ACgProgramFromTheScriptDrawsWhereFixedFunctionDoesInItsUniformsColour )
{
	TrivetTest::CheckCgProgramDrawsWhereTheBackEndDoes( Trivet3D::RendererDriver::eOpenGl2 );
}

TEST( CompatCg, TheFramesLightMaterialAndAmbientReachACgProgramsBuiltIns )
{
	TrivetTest::CheckCgBuiltInsGetTheFramesLight( Trivet3D::RendererDriver::eOpenGl2 );
}
