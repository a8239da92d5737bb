/*
 * Renders a cube through the OpenGL 2 driver and checks the pixels that Cg programs named in a
 * material script produce. Each picture is made the same way: write the program files into the
 * engine's folder, parse a script, add a 64 x 64 window, wait for frames, then read the window
 * back. The read needs the window's GL context, so a lambda travels to the render thread in a
 * posted event while the test thread polls a flag. One test compares a Cg picture with a
 * fixed-function one, the other checks a hand-computed colour.
 */
#include "support/BackendEngine.h"

#include "Trivet3D/main/FrameEvent.h"
#include "Trivet3D/render_system/Context.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include <GL/gl.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <string>
#include <vector>

using TrivetTest::BackendEngine;
using TrivetTest::Rgb;

namespace
{
	// The engine's matrices reach a Cg program in row order, so it writes mul( v, M ).
	char const * const CgVertex =
		"void main( float4 position : POSITION, out float4 oPos : POSITION, out float4 oCol : COLOR0,\n"
		"  uniform float4x4 ProjectionModelViewMatrix, uniform float4 tint, uniform float4x4 swizzle )\n"
		"{\n"
		"  oPos = mul( position, ProjectionModelViewMatrix );\n"
		"  oCol = mul( tint, swizzle );\n"
		"}\n";
	char const * const CgFragment =
		"fixed4 main( fixed4 col : COLOR0 ) : COLOR { return col; }\n";

	//! A cube at x = -1.5, drawn with the program text given (none: fixed function).
	std::string Script( std::string const & p_strProgram )
	{
		// Emissive 1 makes the fixed-function cube white whatever the lights, well apart from the
		// grey background. The program text lands inside the pass block, so it must be a complete
		// block with its own line ends.
		return "material CubeMat\n{\n\tpass\n\t{\n\t\tambient 1 1 1 1\n\t\tdiffuse 1 1 1 1\n\t\temissive 1 1 1 1\n\t\tspecular 0 0 0 1\n" + p_strProgram + "\t}\n}\n"
			"scene_node CubeNode\n{\n\tposition -1.5 0.5 0\n}\n"
			"object Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial CubeMat\n\t}\n}\n";
	}

	//! Runs a function on the render thread once a frame has been drawn.
	class PostRenderEvent : public Trivet3D::FrameEvent
	{
	public:
		explicit PostRenderEvent( std::function< void() > p_function )
			: FrameEvent( ePostRender )
			, m_function( std::move( p_function ) )
		{
		}

		bool Apply()override
		{
			m_function();
			return true;
		}

	private:
		std::function< void() > m_function;
	};

	//! The window's last image, row 0 at the top, read from its back buffer on the render thread: the X
	//! server keeps no pixels of a window that another test covers.
	std::vector< Rgb > BackBuffer( BackendEngine & p_engine, std::size_t p_uiWindow )
	{
		Trivet3D::RenderWindow * l_pWindow = p_engine.GetWindow( p_uiWindow ).get();
		int const l_iWidth = l_pWindow->GetWindowWidth();
		int const l_iHeight = l_pWindow->GetWindowHeight();
		// Shared ownership: after a timeout this function returns while the event may still be
		// waiting, and the lambda's copies keep the buffer and the flag alive.
		auto l_pBytes = std::make_shared< std::vector< unsigned char > >();
		auto l_pFlag = std::make_shared< std::atomic< bool > >( false );
		p_engine.GetRoot().PostEvent( std::make_shared< PostRenderEvent >( [l_pWindow, l_iWidth, l_iHeight, l_pBytes, l_pFlag]()
		{
			Trivet3D::RenderSystem * l_pRenderSystem = Trivet3D::RenderSystem::GetSingletonPtr();
			Trivet3D::Context * l_pContext = l_pRenderSystem ? l_pRenderSystem->GetContext( l_pWindow ) : nullptr;

			// Without a context the buffer stays empty but the flag is still set, so the wait ends
			// at once and the size check below gives an empty image.
			if ( l_pContext )
			{
				l_pContext->SetCurrent();
				l_pBytes->resize( std::size_t( l_iWidth * l_iHeight * 4 ) );
				// No padding between rows, as the offset ( y * width + x ) * 4 below assumes.
				glPixelStorei( GL_PACK_ALIGNMENT, 1 );
				glReadBuffer( GL_BACK );
				glReadPixels( 0, 0, l_iWidth, l_iHeight, GL_RGBA, GL_UNSIGNED_BYTE, l_pBytes->data() );
				l_pContext->EndCurrent();
			}

			*l_pFlag = true;
		} ) );
		auto l_deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 30 );

		while ( !*l_pFlag && std::chrono::steady_clock::now() < l_deadline )
		{
			std::this_thread::sleep_for( std::chrono::milliseconds( 1 ) );
		}

		std::vector< Rgb > l_arrayReturn;

		if ( *l_pFlag && l_pBytes->size() == std::size_t( l_iWidth * l_iHeight * 4 ) )
		{
			// glReadPixels gives the bottom row first, so the rows are copied last to first: in a
			// 64 x 64 window the top left pixel comes from byte ( 63 * 64 + 0 ) * 4 = 16128.
			for ( int y = l_iHeight - 1; y >= 0; --y )
			{
				for ( int x = 0; x < l_iWidth; ++x )
				{
					unsigned char const * l_pPixel = &( *l_pBytes )[std::size_t( ( y * l_iWidth + x ) * 4 )];
					l_arrayReturn.push_back( Rgb{ l_pPixel[0], l_pPixel[1], l_pPixel[2] } );
				}
			}
		}

		return l_arrayReturn;
	}

	bool IsBackground( Rgb const & p_pixel )
	{
		// The clear colour 0.5 is 127.5 in bytes, hence 128 with a margin of 2. All three channels
		// must match: the Cg cube's (64, 255, 128) shares the background's blue and still counts
		// as drawn.
		return std::abs( p_pixel.r - 128 ) <= 2 && std::abs( p_pixel.g - 128 ) <= 2 && std::abs( p_pixel.b - 128 ) <= 2;
	}

	std::vector< Rgb > Render( std::string const & p_strProgramText, bool p_bCg )
	{
		// A new engine for each picture, so no state carries over from one to the next. The checks
		// are EXPECT_ because ASSERT_ macros need a function that returns void.
		BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl2 );
		EXPECT_TRUE( l_engine.IsLoaded() );
		std::string l_strProgram;

		if ( p_bCg )
		{
			std::string l_strVertex = l_engine.GetFolder().Write( "cube.vcg", CgVertex );
			std::string l_strFragment = l_engine.GetFolder().Write( "cube.fcg", CgFragment );
			l_strProgram = "\t\tcg_shader_program\n\t\t{\n\t\t\tvertex_program\n\t\t\t{\n\t\t\t\tfile " + l_strVertex + "\n" + p_strProgramText + "\t\t\t}\n"
				"\t\t\tpixel_program\n\t\t\t{\n\t\t\t\tfile " + l_strFragment + "\n\t\t\t}\n\t\t}\n";
		}

		EXPECT_TRUE( l_engine.Parse( Script( l_strProgram ) ) );
		l_engine.AddWindow();
		EXPECT_TRUE( l_engine.WaitFrames( 4 ) );
		return BackBuffer( l_engine, 0 );
	}
}

TEST( CompatCg, ACgProgramFromTheScriptDrawsWhereFixedFunctionDoesInItsUniformsColour )
{
	// tint (1, 0.5, 0.25) through a permutation written as its rows: (b, r, g) = (0.25, 1, 0.5). The
	// engine keeps the matrix by columns and the setter reads rows, so mul( v, M ) applies it as written.
	std::string const l_strVariables =
		"\t\t\t\tvariable\n\t\t\t\t{\n\t\t\t\t\ttype vec4f\n\t\t\t\t\tname tint\n\t\t\t\t\tvalue 1 0.5 0.25 1\n\t\t\t\t}\n"
		"\t\t\t\tvariable\n\t\t\t\t{\n\t\t\t\t\ttype mat4x4f\n\t\t\t\t\tname swizzle\n\t\t\t\t\tvalue 0 0 1 0;1 0 0 0;0 1 0 0;0 0 0 1\n\t\t\t\t}\n";
	std::vector< Rgb > const l_reference = Render( "", false );
	std::vector< Rgb > const l_cg = Render( l_strVariables, true );
	// A failed read gives an empty image and stops the test here, before the loop indexes both
	// pictures with one counter.
	ASSERT_EQ( size_t( 64 * 64 ), l_reference.size() );
	ASSERT_EQ( l_reference.size(), l_cg.size() );

	// The node's translation and the camera's projection: the same pixels as fixed-function drawing.
	size_t l_uiCovered = 0;
	size_t l_uiDifferent = 0;

	for ( size_t i = 0; i < l_cg.size(); ++i )
	{
		bool l_bReference = !IsBackground( l_reference[i] );
		l_uiCovered += l_bReference ? 1u : 0u;
		l_uiDifferent += l_bReference != !IsBackground( l_cg[i] ) ? 1u : 0u;

		if ( l_bReference && !IsBackground( l_cg[i] ) )
		{
			// 0.25 * 255 = 63.75 and 0.5 * 255 = 127.5, rounded up.
			EXPECT_NEAR( 64, l_cg[i].r, 2 ) << i;
			EXPECT_NEAR( 255, l_cg[i].g, 2 ) << i;
			EXPECT_NEAR( 128, l_cg[i].b, 2 ) << i;
		}
	}

	// Two blank pictures would not differ either, so the cube must cover a fair number of pixels.
	EXPECT_LT( 50u, l_uiCovered );
	// The cube is off the centre: the translation reached the program.
	EXPECT_TRUE( IsBackground( l_cg[32 * 64 + 32] ) );
	EXPECT_EQ( 0u, l_uiDifferent );
}

TEST( CompatCg, TheFramesLightMaterialAndAmbientReachACgProgramsBuiltIns )
{
	BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl2 );
	ASSERT_TRUE( l_engine.IsLoaded() );
	std::string const l_strVertex = l_engine.GetFolder().Write( "lit.vcg",
		"void main( float4 position : POSITION, out float4 oPos : POSITION, uniform float4x4 ProjectionModelViewMatrix ) { oPos = mul( position, ProjectionModelViewMatrix ); }\n" );
	// The first light's diffuse colour by the material's, plus the ambient light.
	std::string const l_strFragment = l_engine.GetFolder().Write( "lit.fcg",
		"float4 main( uniform float4 in_LightsDiffuse[8], uniform float4 in_MatDiffuse, uniform float4 in_AmbientLight ) : COLOR\n"
		"{ return float4( in_LightsDiffuse[0].rgb * in_MatDiffuse.rgb + in_AmbientLight.rgb, 1 ); }\n" );
	// Light and material differ in their diffuse channels, so losing either one shows: without the
	// material's 0.5, red would be 1 + 0.25, clamped to 1; without the light's 0.5, green would be
	// clamped too.
	ASSERT_TRUE( l_engine.Parse( "ambient_light 0.25 0.25 0.25 1\n"
		"material CubeMat\n{\n\tpass\n\t{\n\t\tambient 0 0 0 1\n\t\tdiffuse 0.5 1 1 1\n\t\temissive 0 0 0 1\n\t\tspecular 0 0 0 1\n"
		"\t\tcg_shader_program\n\t\t{\n\t\t\tvertex_program\n\t\t\t{\n\t\t\t\tfile " + l_strVertex + "\n\t\t\t}\n"
		"\t\t\tpixel_program\n\t\t\t{\n\t\t\t\tfile " + l_strFragment + "\n\t\t\t}\n\t\t}\n\t}\n}\n"
		"scene_node CubeNode\n{\n}\n"
		"object Cube\n{\n\tparent CubeNode\n\tmesh CubeMesh\n\t{\n\t\ttype cube 1 1 1\n\t\tmaterial CubeMat\n\t}\n}\n"
		"scene_node LightNode\n{\n}\n"
		"light Sun\n{\n\tparent LightNode\n\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 0.5 0.25\n\tspecular 0 0 0\n}\n" ) );
	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.WaitFrames( 4 ) );
	// (1, 0.5, 0.25) × (0.5, 1, 1) + 0.25 = (0.75, 0.75, 0.5).
	std::vector< Rgb > const l_image = BackBuffer( l_engine, 0 );
	ASSERT_EQ( size_t( 64 * 64 ), l_image.size() );
	Rgb const l_centre = l_image[32 * 64 + 32];
	// 0.75 * 255 = 191.25. Red and green tell the cube from the background, whose blue is 128 as
	// well.
	EXPECT_NEAR( 191, l_centre.r, 2 );
	EXPECT_NEAR( 191, l_centre.g, 2 );
	EXPECT_NEAR( 128, l_centre.b, 2 );
}
