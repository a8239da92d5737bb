// The Direct3D 9 back-end beside the OpenGL 2 back-end: one script, both pictures.
#include "support/BackendEngine.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
	//! A unit cube, double-faced, lit head on by a directional light along the view axis, under an ambient
	//! light: symmetric in z, so Direct3D's left-handed view from +5 and OpenGL's right-handed one from -5
	//! show the same picture. Face: 0.2 x 0.5 ambient + (0.8, 0.6, 0.4) diffuse.
	std::string const Script = "ambient_light 0.2 0.2 0.2 1\n"
		"material CubeMat\n{\n\tpass\n\t{\n\t\tambient 0.5 0.5 0.5 1\n\t\tdiffuse 0.8 0.6 0.4 1\n\t\temissive 0 0 0 1\n\t\tspecular 0 0 0 1\n\t\tdouble_face true\n\t}\n}\n"
		"scene_node CubeNode\n{\n}\n"
		"object Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial CubeMat\n\t}\n}\n"
		"scene_node LightNode\n{\n}\n"
		"light Lamp\n{\n\tparent LightNode\n\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n}\n";

	std::vector< TrivetTest::Rgb > Draw( Trivet3D::RendererDriver::eDRIVER_TYPE p_eType, int & p_iWidth, int & p_iHeight )
	{
		TrivetTest::BackendEngine l_engine( p_eType );
		EXPECT_TRUE( l_engine.IsLoaded() );
		if ( !l_engine.IsLoaded() || !l_engine.Parse( Script ) )
		{
			ADD_FAILURE() << "no scene";
			return {};
		}
		l_engine.AddWindow();
		EXPECT_TRUE( l_engine.WaitFrames( 3 ) );
		std::vector< TrivetTest::Rgb > l_image = l_engine.Image( 0, p_iWidth, p_iHeight );
		l_engine.Stop();
		return l_image;
	}
}

TEST( D3d9Compare, ASceneSymmetricInDepthMatchesTheOpenGl2Picture )
{
	// The plug-in stays mapped for the whole program, as the X connection does: blocks still held at exit
	// through its data would otherwise be reported as leaks of an unknown module.
	ASSERT_NE( nullptr, dlopen( ( TrivetTest::BinaryFolder() + "/D3d9Backend.so" ).c_str(), RTLD_NOW | RTLD_NODELETE ) ) << dlerror();
	int l_iGlWidth = 0;
	int l_iGlHeight = 0;
	std::vector< TrivetTest::Rgb > const l_gl = Draw( Trivet3D::RendererDriver::eOpenGl2, l_iGlWidth, l_iGlHeight );
	int l_iWidth = 0;
	int l_iHeight = 0;
	TrivetTest::LogCapture l_log;
	std::vector< TrivetTest::Rgb > const l_d3d = Draw( Trivet3D::RendererDriver::eDirect3D9, l_iWidth, l_iHeight );
	// The plug-in writes to the engine's one log.
	std::vector< std::string > const l_lines = l_log.Messages();
	EXPECT_TRUE( std::any_of( l_lines.begin(), l_lines.end(), []( std::string const & p_line ) { return p_line.find( "Dx9Context :: _createDxContext - Context added" ) != std::string::npos; } ) );
	ASSERT_EQ( std::size_t( 64 * 64 ), l_d3d.size() );
	ASSERT_EQ( l_gl.size(), l_d3d.size() );
	// The face the camera sees, by hand: (0.9, 0.7, 0.5); the background: mid grey on both.
	TrivetTest::Rgb const l_centre = l_d3d[std::size_t( 32 * l_iWidth + 32 )];
	EXPECT_NEAR( 230, l_centre.r, 2 ) << TrivetTest::Describe( l_centre );
	EXPECT_NEAR( 179, l_centre.g, 2 ) << TrivetTest::Describe( l_centre );
	EXPECT_NEAR( 128, l_centre.b, 2 ) << TrivetTest::Describe( l_centre );
	TrivetTest::Rgb const l_corner = l_d3d[0];
	EXPECT_EQ( 128, l_corner.r ) << TrivetTest::Describe( l_corner );
	// Edge pixels may round to either side; the pictures agree within a small tolerance elsewhere.
	int l_iDiffering = 0;
	for ( std::size_t l_i = 0; l_i < l_d3d.size(); ++l_i )
	{
		int l_iDifference = std::max( { std::abs( l_d3d[l_i].r - l_gl[l_i].r ), std::abs( l_d3d[l_i].g - l_gl[l_i].g ), std::abs( l_d3d[l_i].b - l_gl[l_i].b ) } );
		l_iDiffering += l_iDifference > 3 ? 1 : 0;
	}
	EXPECT_LE( l_iDiffering, 2 * 64 ) << "pixels differing by more than 3, of " << l_d3d.size();
}
