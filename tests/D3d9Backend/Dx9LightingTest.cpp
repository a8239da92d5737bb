// Lights and material colours in HLSL and Cg programs on the Direct3D 9 back-end (the plug-in loaded by name), drawn
// frame by frame on the test's thread, against the fixed-function picture of the same scene.
#include "support/BackendEngine.h"

#include "Trivet3D/main/PluginBase.h"
#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/scene/Light.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using TrivetTest::Describe;
using TrivetTest::Near;
using TrivetTest::Rgb;

namespace
{
	//! Lit per vertex as the fixed-function lights are: emissive, ambient light x ambient, and per light its
	//! ambient and diffuse x N.L, attenuated, and for a spot cut off and raised to the exponent around the
	//! third row of its orientation. A directional light's position is the direction its light travels.
	char const * const LitVertex = R"(float4x4 ProjectionModelViewMatrix;
float4 in_AmbientLight;
float4 in_LightsAmbient[8];
float4 in_LightsDiffuse[8];
float4 in_LightsPosition[8];
float4x4 in_LightsOrientation[8];
float3 in_LightsAttenuation[8];
float in_LightsExponent[8];
float in_LightsCutOff[8];
float4 in_MatAmbient;
float4 in_MatDiffuse;
float4 in_MatEmissive;

struct VsOut
{
	float4 position : POSITION;
	float4 colour : COLOR0;
};

VsOut mainVS( float4 position : POSITION, float3 normal : NORMAL )
{
	VsOut l_out;
	l_out.position = mul( position, ProjectionModelViewMatrix );
	float3 l_colour = in_MatEmissive.rgb + in_AmbientLight.rgb * in_MatAmbient.rgb;
	for ( int i = 0; i < 8; ++i )
	{
		float4 l_light = in_LightsPosition[i];
		if ( dot( l_light.xyz, l_light.xyz ) == 0.0 && l_light.w == 0.0 )
		{
			continue;
		}
		float3 l_toLight = -normalize( l_light.xyz );
		float l_factor = 1.0;
		if ( l_light.w != 0.0 )
		{
			float3 l_offset = l_light.xyz - position.xyz;
			float l_distance = length( l_offset );
			l_toLight = l_offset / l_distance;
			float3 l_att = in_LightsAttenuation[i];
			l_factor = 1.0 / ( l_att.x + l_att.y * l_distance + l_att.z * l_distance * l_distance );
			if ( in_LightsCutOff[i] < 180.0 )
			{
				float l_cos = dot( -l_toLight, normalize( in_LightsOrientation[i][2].xyz ) );
				l_factor *= l_cos < cos( radians( min( in_LightsCutOff[i], 90.0 ) ) ) ? 0.0 : pow( max( l_cos, 0.0 ), in_LightsExponent[i] );
			}
		}
		l_colour += l_factor * ( in_LightsAmbient[i].rgb * in_MatAmbient.rgb + max( dot( normal, l_toLight ), 0.0 ) * in_LightsDiffuse[i].rgb * in_MatDiffuse.rgb );
	}
	l_out.colour = float4( saturate( l_colour ), 1.0 );
	return l_out;
}
)";

	char const * const LitPixel = "float4 mainPS( float4 colour : COLOR0 ) : COLOR0 { return colour; }\n";

	//! Lit per pixel by the first light, taken as directional, from the built-ins of the pixel stage (the
	//! vertex stage declares none of them).
	char const * const PlainVertex = R"(float4x4 ProjectionModelViewMatrix;
struct VsOut
{
	float4 position : POSITION;
	float3 normal : TEXCOORD0;
};
VsOut mainVS( float4 position : POSITION, float3 normal : NORMAL )
{
	VsOut l_out;
	l_out.position = mul( position, ProjectionModelViewMatrix );
	l_out.normal = normal;
	return l_out;
}
)";

	char const * const PerPixelPixel = R"(float4 in_AmbientLight;
float4 in_LightsDiffuse[8];
float4 in_LightsPosition[8];
float4 in_MatAmbient;
float4 in_MatDiffuse;
float4 in_MatEmissive;
float4 mainPS( float3 normal : TEXCOORD0 ) : COLOR0
{
	float3 l_colour = in_MatEmissive.rgb + in_AmbientLight.rgb * in_MatAmbient.rgb;
	l_colour += max( dot( normalize( normal ), -normalize( in_LightsPosition[0].xyz ) ), 0.0 ) * in_LightsDiffuse[0].rgb * in_MatDiffuse.rgb;
	return float4( saturate( l_colour ), 1.0 );
}
)";

	//! The pass lines of an HLSL (or Cg) program of the two files.
	std::string ProgramLines( std::string const & p_strVertexFile, std::string const & p_strPixelFile, char const * p_szKind = "hl" )
	{
		return "\t\t" + std::string( p_szKind ) + "_shader_program\n\t\t{\n\t\t\tvertex_program\n\t\t\t{\n\t\t\t\tfile " + p_strVertexFile + "\n\t\t\t}\n"
			"\t\t\tpixel_program\n\t\t\t{\n\t\t\t\tfile " + p_strPixelFile + "\n\t\t\t}\n\t\t}\n";
	}

	std::string const DefaultColours = "\t\tambient 0.5 0.5 0.5 1\n\t\tdiffuse 0.8 0.6 0.4 1\n\t\temissive 0 0 0 1\n\t\tspecular 0 0 0 1\n";

	//! Materials of the given names, colours and pass lines; cubes of the material names (without "Mat") at
	//! the given x; the light's lines and its node's lines; ambient light 0.2.
	struct Cube
	{
		std::string m_strName;
		std::string m_strX;
		std::string m_strColours;
		std::string m_strProgram;
	};

	std::string SceneScript( std::vector< Cube > const & p_cubes, std::string const & p_strLight, std::string const & p_strLightNode, std::string const & p_strSize = "3 3 3" )
	{
		std::string l_strScript = "ambient_light 0.2 0.2 0.2 1\n";
		for ( Cube const & l_cube : p_cubes )
		{
			l_strScript += "material " + l_cube.m_strName + "Mat\n{\n\tpass\n\t{\n" + l_cube.m_strColours + "\t\tdouble_face true\n" + l_cube.m_strProgram + "\t}\n}\n"
				"scene_node " + l_cube.m_strName + "Node\n{\n\tposition " + l_cube.m_strX + " 0 0\n}\n"
				"object " + l_cube.m_strName + "\n{\n\tparent " + l_cube.m_strName + "Node\n\tmesh " + l_cube.m_strName + "Mesh\n\t{\n\t\ttype cube " + p_strSize
				+ "\n\t\tmaterial " + l_cube.m_strName + "Mat\n\t}\n}\n";
		}
		return l_strScript + "scene_node LightNode\n{\n" + p_strLightNode + "}\nlight Lamp\n{\n\tparent LightNode\n" + p_strLight + "}\n";
	}

	bool IsBackground( Rgb const & p_pixel )
	{
		return std::abs( p_pixel.r - 128 ) <= 2 && std::abs( p_pixel.g - 128 ) <= 2 && std::abs( p_pixel.b - 128 ) <= 2;
	}

	//! The Direct3D 9 plug-in loaded by name into a root whose frames the test draws itself (no render
	//! thread), one 64 x 64 window, pictures read from its back buffer after each frame.
	class Dx9Lighting : public ::testing::Test
	{
	protected:
		static constexpr int Size = 64;

		static void SetUpTestSuite()
		{
			// The plug-in stays mapped for the whole program, as the X connection does.
			ASSERT_NE( nullptr, dlopen( ( TrivetTest::BinaryFolder() + "/D3d9Backend.so" ).c_str(), RTLD_NOW | RTLD_NODELETE ) ) << dlerror();
		}

		void SetUp()override
		{
			TrivetTest::KeepXOpen();
			m_pRoot = std::make_unique< Trivet3D::Root >( 25 );
			Trivet::String const l_strName = m_pRoot->GetRendererServer().GetRendererName( Trivet3D::RendererDriver::eDirect3D9 );
			ASSERT_TRUE( m_pRoot->LoadPlugin( Trivet3D::PluginBase::eRenderSystem, Trivet::Utils::Path( l_strName ), Trivet::Utils::Path( TrivetTest::BinaryFolder() ) ) );
			Trivet3D::RendererDriverPtr l_pDriver = m_pRoot->GetRendererServer().GetRenderer( Trivet3D::RendererDriver::eDirect3D9 );
			ASSERT_TRUE( l_pDriver );
			l_pDriver->CreateRenderSystem( m_pRoot->GetSceneManager() );
			m_pScene = m_pRoot->GetSceneManager()->CreateScene( "MainScene" );
		}

		void TearDown()override
		{
			m_pWindow.reset();
			if ( m_pRoot )
			{
				m_pRoot->RemoveAllRenderWindows();
			}
			m_pScene.reset();
			m_pRoot.reset();
			m_pHost.reset();
		}

		void Parse( std::string const & p_strScript )
		{
			Trivet3D::SceneFileParser l_parser( m_pRoot->GetSceneManager() );
			ASSERT_TRUE( l_parser.ParseFile( Trivet::String( m_folder.Write( "scene.tscn", p_strScript ) ), std::shared_ptr< Trivet3D::SceneNode >() ) );
		}

		void Open()
		{
			m_pHost = std::make_unique< TrivetTest::BareXWindow >( Size, Size );
			m_pWindow = m_pRoot->CreateRenderWindow( m_pScene, m_pHost->GetWindow(), Size, Size, Trivet3D::Viewport::e3DView );
			ASSERT_TRUE( m_pWindow );
		}

		//! Draws one frame and reads it back, row 0 at the top.
		std::vector< Rgb > Frame()
		{
			m_pRoot->RenderOneFrame();
			std::vector< Rgb > l_image;
			Trivet3D::Context * l_pContext = Trivet3D::RenderSystem::GetSingletonPtr()->GetContext( m_pWindow.get() );
			if ( !l_pContext )
			{
				ADD_FAILURE() << "no context";
				return l_image;
			}
			std::vector< unsigned char > l_bytes( std::size_t( Size * Size * 4 ) );
			l_pContext->SetCurrent();
			glPixelStorei( GL_PACK_ALIGNMENT, 1 );
			glReadBuffer( GL_BACK );
			glReadPixels( 0, 0, Size, Size, GL_RGBA, GL_UNSIGNED_BYTE, l_bytes.data() );
			l_pContext->EndCurrent();
			for ( int y = Size - 1; y >= 0; --y )
			{
				for ( int x = 0; x < Size; ++x )
				{
					unsigned char const * l_pPixel = &l_bytes[std::size_t( ( y * Size + x ) * 4 )];
					l_image.push_back( Rgb{ l_pPixel[0], l_pPixel[1], l_pPixel[2] } );
				}
			}
			return l_image;
		}

		//! A fresh root drawing the script for a few frames: the last picture.
		std::vector< Rgb > Draw( std::string const & p_strScript )
		{
			TearDown();
			SetUp();
			Parse( p_strScript );
			Open();
			Frame();
			Frame();
			return Frame();
		}

		std::string Write( char const * p_szName, char const * p_szText )
		{
			return m_folder.Write( p_szName, p_szText );
		}

		//! Both pictures cover the same pixels (but for a few edge pixels) with the same colours.
		static void ExpectSamePicture( std::vector< Rgb > const & p_reference, std::vector< Rgb > const & p_image )
		{
			ASSERT_EQ( std::size_t( Size * Size ), p_reference.size() );
			ASSERT_EQ( p_reference.size(), p_image.size() );
			std::size_t l_uiCovered = 0;
			std::size_t l_uiDifferent = 0;
			for ( std::size_t l_i = 0; l_i < p_image.size(); ++l_i )
			{
				l_uiCovered += IsBackground( p_reference[l_i] ) ? 0u : 1u;
				int l_iDifference = std::max( { std::abs( p_reference[l_i].r - p_image[l_i].r ), std::abs( p_reference[l_i].g - p_image[l_i].g ), std::abs( p_reference[l_i].b - p_image[l_i].b ) } );
				if ( l_iDifference > 3 )
				{
					++l_uiDifferent;
					if ( l_uiDifferent <= 8 )
					{
						ADD_FAILURE_AT( __FILE__, __LINE__ ) << "pixel " << l_i << ": " << Describe( p_image[l_i] ) << ", fixed function " << Describe( p_reference[l_i] );
					}
				}
			}
			EXPECT_LT( 200u, l_uiCovered );
			EXPECT_EQ( 0u, l_uiDifferent );
		}

		TrivetTest::TempFolder m_folder;
		std::unique_ptr< Trivet3D::Root > m_pRoot;
		Trivet3D::ScenePtr m_pScene;
		std::unique_ptr< TrivetTest::BareXWindow > m_pHost;
		Trivet3D::RenderWindowPtr m_pWindow;
	};

	Rgb Centre( std::vector< Rgb > const & p_image )
	{
		return p_image.empty() ? Rgb{ -1, -1, -1 } : p_image[std::size_t( 32 * 64 + 32 )];
	}
}

// The camera looks along +z at the cube's -z face (z = -1.5, normal (0, 0, -1)); lights stand on that side.
// Material ambient 0.5 under the ambient light 0.2: 0.1 everywhere.
TEST_F( Dx9Lighting, HlslAndCgProgramsLightAsTheFixedFunctionPipeline )
{
	struct LightCase
	{
		char const * m_szName;
		std::string m_strColours;
		char const * m_szLight;
		char const * m_szNode;
		//! The face's centre by hand (red below 0: not checked).
		float m_centre[3];
	};
	// Corners of the face seen from (0, 0, -4.5): distance sqrt(13.5), N.L = 3 / sqrt(13.5).
	float const l_fDistance = std::sqrt( 13.5f );
	float const l_fPoint = 3.0f / l_fDistance / ( 1.0f + 0.4f * l_fDistance );
	LightCase const l_cases[] =
	{
		// Its light travels along +z, onto the face.
		{ "directional", DefaultColours, "\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n", "", { 0.9f, 0.7f, 0.5f } },
		{ "point, attenuation 1 + 0.4 d", DefaultColours, "\ttype point_light\n\tambient 0 0 0\n\tdiffuse 1 1 1\n\tattenuation 1 0.4 0\n", "\tposition 0 0 -4.5\n"
			, { 0.1f + 0.8f * l_fPoint, 0.1f + 0.6f * l_fPoint, 0.1f + 0.4f * l_fPoint } },
		// The node tilts the spot's axis by 10 degrees about x: corners 29 and 43 degrees off it, a
		// gradient from top to bottom that a transposed orientation would turn upside down.
		{ "spot, tilted, 45 degrees, exponent 2", DefaultColours, "\ttype spot_light\n\tambient 0 0 0\n\tdiffuse 1 1 1\n\tattenuation 1 0 0\n\tcut_off 45\n\texponent 2\n"
			, "\tposition 0 0 -4.5\n\torientation 0.0871557 0 0 0.9961947\n", { -1.0f, 0.0f, 0.0f } },
		// Every corner is 35 degrees off the axis: outside the cone, the ambient light alone.
		{ "spot, 30 degrees", DefaultColours, "\ttype spot_light\n\tambient 0 0 0\n\tdiffuse 1 1 1\n\tattenuation 1 0 0\n\tcut_off 30\n", "\tposition 0 0 -4.5\n", { 0.1f, 0.1f, 0.1f } },
		// The light's own ambient part too.
		{ "point with an ambient part", DefaultColours, "\ttype point_light\n\tambient 0.4 0.2 0\n\tdiffuse 0 0 0\n\tattenuation 1 0 0\n", "\tposition 0 0 -4.5\n", { 0.3f, 0.2f, 0.1f } },
		// Other pass colours: emissive + 0.2 x ambient + diffuse.
		{ "material colours", "\t\tambient 0.5 0 1 1\n\t\tdiffuse 0.3 0.5 0.2 1\n\t\temissive 0.2 0.1 0.3 1\n\t\tspecular 0 0 0 1\n", "\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n", ""
			, { 0.6f, 0.6f, 0.7f } },
	};
	// The Cg program is the same text with Cg's entry point.
	auto l_cg = []( char const * p_szText, char const * p_szEntry )
	{
		std::string l_strText = p_szText;
		l_strText.replace( l_strText.find( p_szEntry ), std::strlen( p_szEntry ), "main" );
		return l_strText;
	};
	std::string const l_strCgVertex = l_cg( LitVertex, "mainVS" );
	std::string const l_strCgPixel = l_cg( LitPixel, "mainPS" );
	for ( LightCase const & l_case : l_cases )
	for ( bool l_bCg : { false, true } )
	{
		SCOPED_TRACE( l_case.m_szName );
		SCOPED_TRACE( l_bCg ? "Cg" : "HLSL" );
		std::vector< Rgb > const l_fixed = Draw( SceneScript( { { "Cube", "0", l_case.m_strColours, "" } }, l_case.m_szLight, l_case.m_szNode ) );
		std::string const l_strProgram = l_bCg ? ProgramLines( Write( "lit.vcg", l_strCgVertex.c_str() ), Write( "lit.fcg", l_strCgPixel.c_str() ), "cg" )
			: ProgramLines( Write( "lit.vhlsl", LitVertex ), Write( "lit.phlsl", LitPixel ) );
		std::vector< Rgb > const l_hlsl = Draw( SceneScript( { { "Cube", "0", l_case.m_strColours, l_strProgram } }, l_case.m_szLight, l_case.m_szNode ) );
		ExpectSamePicture( l_fixed, l_hlsl );
		if ( l_case.m_centre[0] >= 0.0f )
		{
			EXPECT_TRUE( Near( Centre( l_hlsl ), l_case.m_centre[0], l_case.m_centre[1], l_case.m_centre[2] ) ) << Describe( Centre( l_hlsl ) );
		}
		else
		{
			// The tilt shows: the face's top and bottom differ (by hand 153 and 115 at the corners).
			ASSERT_EQ( std::size_t( 64 * 64 ), l_hlsl.size() );
			Rgb const l_top = l_hlsl[std::size_t( 22 * 64 + 32 )];
			Rgb const l_bottom = l_hlsl[std::size_t( 42 * 64 + 32 )];
			EXPECT_GT( std::abs( l_top.r - l_bottom.r ), 6 ) << Describe( l_top ) << " " << Describe( l_bottom );
		}
	}
}

TEST_F( Dx9Lighting, APixelShaderDeclaringTheBuiltInsReceivesThem )
{
	struct PixelCase
	{
		char const * m_szName;
		std::string m_strColours;
		float m_centre[3];
	};
	PixelCase const l_cases[] =
	{
		{ "default colours", DefaultColours, { 0.9f, 0.7f, 0.5f } },
		{ "other colours", "\t\tambient 0.5 0 1 1\n\t\tdiffuse 0.3 0.5 0.2 1\n\t\temissive 0.2 0.1 0.3 1\n\t\tspecular 0 0 0 1\n", { 0.6f, 0.6f, 0.7f } },
	};
	char const * const l_szLight = "\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n";
	for ( PixelCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		std::vector< Rgb > const l_fixed = Draw( SceneScript( { { "Cube", "0", l_case.m_strColours, "" } }, l_szLight, "" ) );
		std::string const l_strProgram = ProgramLines( Write( "plain.vhlsl", PlainVertex ), Write( "perpixel.phlsl", PerPixelPixel ) );
		std::vector< Rgb > const l_hlsl = Draw( SceneScript( { { "Cube", "0", l_case.m_strColours, l_strProgram } }, l_szLight, "" ) );
		ExpectSamePicture( l_fixed, l_hlsl );
		EXPECT_TRUE( Near( Centre( l_hlsl ), l_case.m_centre[0], l_case.m_centre[1], l_case.m_centre[2] ) ) << Describe( Centre( l_hlsl ) );
	}
}

// Each program takes the frame's lights when it begins: in the first frame, whose lights were enabled
// before any program was current; and both of two programs drawn one after the other in every frame.
TEST_F( Dx9Lighting, EveryProgramOfTheFrameIsLitFromTheFirstFrame )
{
	std::string const l_strVertex = Write( "lit.vhlsl", LitVertex );
	std::string const l_strPixel = Write( "lit.phlsl", LitPixel );
	char const * const l_szLight = "\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n";
	// The right cube's program is HLSL too, or Cg.
	std::string l_strCgVertex = LitVertex;
	l_strCgVertex.replace( l_strCgVertex.find( "mainVS" ), 6, "main" );
	std::string l_strCgPixel = LitPixel;
	l_strCgPixel.replace( l_strCgPixel.find( "mainPS" ), 6, "main" );
	std::string const l_strCg = ProgramLines( Write( "lit.vcg", l_strCgVertex.c_str() ), Write( "lit.fcg", l_strCgPixel.c_str() ), "cg" );
	for ( bool l_bCg : { false, true } )
	{
	SCOPED_TRACE( l_bCg ? "HLSL and Cg" : "two HLSL programs" );
	std::vector< Cube > const l_cubes =
	{
		{ "Left", "-1.1", DefaultColours, ProgramLines( l_strVertex, l_strPixel ) },
		{ "Right", "1.1", DefaultColours, l_bCg ? l_strCg : ProgramLines( l_strVertex, l_strPixel ) },
	};
	TearDown();
	SetUp();
	Parse( SceneScript( l_cubes, l_szLight, "", "1.6 1.6 1.6" ) );
	Open();
	for ( int l_iFrame = 0; l_iFrame < 3; ++l_iFrame )
	{
		SCOPED_TRACE( "frame " + std::to_string( l_iFrame ) );
		std::vector< Rgb > const l_image = Frame();
		ASSERT_EQ( std::size_t( Size * Size ), l_image.size() );
		// Each half of the window holds one cube, its near face lit to (0.9, 0.7, 0.5).
		std::size_t l_lit[2] = { 0, 0 };
		for ( std::size_t l_i = 0; l_i < l_image.size(); ++l_i )
		{
			if ( Near( l_image[l_i], 0.9f, 0.7f, 0.5f, 3 ) )
			{
				++l_lit[( l_i % Size ) < Size / 2 ? 0 : 1];
			}
		}
		EXPECT_LT( 60u, l_lit[0] );
		EXPECT_LT( 60u, l_lit[1] );
	}
	}
}

TEST_F( Dx9Lighting, ALightTurnedOffDarkensTheProgramAndFixedFunctionAndANewAmbientLightReachesBoth )
{
	std::string const l_strProgram = ProgramLines( Write( "lit.vhlsl", LitVertex ), Write( "lit.phlsl", LitPixel ) );
	char const * const l_szLight = "\ttype directional\n\tposition 0 0 1\n\tambient 0 0 0\n\tdiffuse 1 1 1\n";
	Parse( SceneScript( { { "Program", "-1.1", DefaultColours, l_strProgram }, { "Fixed", "1.1", DefaultColours, "" } }, l_szLight, "", "1.6 1.6 1.6" ) );
	Open();
	Frame();
	std::vector< Rgb > const l_lit = Frame();
	auto l_pLamp = m_pScene->GetLights()["Lamp"];
	ASSERT_TRUE( l_pLamp );
	m_pScene->RemoveLight( l_pLamp );
	l_pLamp.reset();
	Frame();
	std::vector< Rgb > const l_dark = Frame();
	ASSERT_EQ( std::size_t( Size * Size ), l_lit.size() );
	ASSERT_EQ( l_lit.size(), l_dark.size() );
	// A new ambient light reaches both too, though a program stays current between frames.
	m_pScene->SetAmbientLight( Trivet::Math::Colour( 0.6f, 0.4f, 0.2f, 1.0f ) );
	Frame();
	std::vector< Rgb > const l_ambient = Frame();
	ASSERT_EQ( l_lit.size(), l_ambient.size() );
	// Where each cube was lit, the ambient light alone is left: 0.5 x 0.2, then 0.5 x (0.6, 0.4, 0.2).
	std::size_t l_changed[2] = { 0, 0 };
	for ( std::size_t l_i = 0; l_i < l_lit.size(); ++l_i )
	{
		if ( Near( l_lit[l_i], 0.9f, 0.7f, 0.5f, 3 ) )
		{
			EXPECT_TRUE( Near( l_dark[l_i], 0.1f, 0.1f, 0.1f ) ) << "pixel " << l_i << ": " << Describe( l_dark[l_i] );
			EXPECT_TRUE( Near( l_ambient[l_i], 0.3f, 0.2f, 0.1f ) ) << "pixel " << l_i << ": " << Describe( l_ambient[l_i] );
			++l_changed[( l_i % Size ) < Size / 2 ? 0 : 1];
		}
	}
	EXPECT_LT( 60u, l_changed[0] );
	EXPECT_LT( 60u, l_changed[1] );
}
