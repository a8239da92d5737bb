// The Cg runtime's Direct3D 9 calls on the layer's device: handle rules, profiles, loading and binding,
// parameter values in the pixels, programs made and destroyed again and again.
#include "CgRuntime/CgD3D9.h"

#include "D3d9Backend/CgDx9ShaderObject.h"
#include "D3d9Backend/CgDx9ShaderProgram.h"
#include "D3d9Backend/D3d9Backend.h"

#include "D3d9Layer/D3dx9Math.h"

#include "D3d9Layer/QuadDevice.h"
#include "D3d9Layer/WindowPixels.h"
#include "support/BareXWindow.h"
#include "support/LogCapture.h"

#include "trivetutils/Colour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace TrivetTest::WindowPixels;

namespace
{
	constexpr int Size = 64;

	D3DVERTEXELEMENT9 const s_elements[] =
	{
		{ 0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0 },
		D3DDECL_END(),
	};

	//! The window-filling quad placed through a matrix: mul( v, placement ).
	char const * const s_vertexSource =
		"float4 main( float3 pos : POSITION, uniform float4x4 placement ) : POSITION { return mul( float4( pos, 1 ), placement ); }\n";
	//! The tint, or with pick set, the picked colour of the array.
	char const * const s_pixelSource =
		"float4 main( uniform float3 tint, uniform float4 colours[2], uniform int pick ) : COLOR\n"
		"{ return pick == 1 ? colours[1] : float4( tint, 1 ); }\n";

	//! Turns the shader switch the back-end's device would turn on.
	struct ShaderSwitch : public Trivet3D::RenderSystem
	{
		static void Set( bool p_bOn ) { sm_useShaders = p_bOn; }
	};

	class CgD3d9Runtime : public QuadDevice
	{
	protected:
		// Far from the other pixel tests' places: test programs start with nearby process ids.
		CgD3d9Runtime()
			: QuadDevice( 125 )
		{
		}

		void SetUp()override
		{
			QuadDevice::SetUp();
			if ( HasFatalFailure() )
			{
				return;
			}
			float const l_vertices[12] = { -1, 1, 0.5f, 1, 1, 0.5f, 1, -1, 0.5f, -1, -1, 0.5f };
			BindQuad( l_vertices, sizeof( l_vertices ), 12, s_elements );
			ASSERT_EQ( D3D_OK, cgD3D9SetDevice( m_pDevice ) );
			m_context = cgCreateContext();
		}

		void TearDown()override
		{
			cgDestroyContext( m_context );
			cgD3D9SetDevice( nullptr );
			QuadDevice::TearDown();
		}

		//! Creates, loads and binds the pair; the placement is the identity.
		void UsePair( CGprogram & p_vertex, CGprogram & p_pixel )
		{
			p_vertex = cgCreateProgram( m_context, CG_SOURCE, s_vertexSource, cgD3D9GetLatestVertexProfile(), nullptr, nullptr );
			p_pixel = cgCreateProgram( m_context, CG_SOURCE, s_pixelSource, cgD3D9GetLatestPixelProfile(), nullptr, nullptr );
			ASSERT_NE( nullptr, p_vertex ) << cgGetLastListing( m_context );
			ASSERT_NE( nullptr, p_pixel ) << cgGetLastListing( m_context );
			ASSERT_EQ( D3D_OK, cgD3D9LoadProgram( p_vertex, CG_FALSE, 0 ) );
			ASSERT_EQ( D3D_OK, cgD3D9LoadProgram( p_pixel, CG_FALSE, 0 ) );
			ASSERT_EQ( D3D_OK, cgD3D9BindProgram( p_vertex ) );
			ASSERT_EQ( D3D_OK, cgD3D9BindProgram( p_pixel ) );
			D3DXMATRIX l_identity;
			D3DXMatrixIdentity( &l_identity );
			cgSetMatrixParameterfr( cgGetNamedParameter( p_vertex, "placement" ), &l_identity.m[0][0] );
		}

		CGcontext m_context = nullptr;
	};
}

TEST_F( CgD3d9Runtime, TheProfilesAreTheDevicesNewestAndNeedADevice )
{
	EXPECT_EQ( m_pDevice, cgD3D9GetDevice() );
	EXPECT_EQ( CG_PROFILE_VS_3_0, cgD3D9GetLatestVertexProfile() );
	EXPECT_EQ( CG_PROFILE_PS_3_0, cgD3D9GetLatestPixelProfile() );
	EXPECT_EQ( 6157, int( CG_PROFILE_VS_3_0 ) );
	EXPECT_EQ( 6165, int( CG_PROFILE_PS_3_0 ) );
	ASSERT_EQ( D3D_OK, cgD3D9SetDevice( nullptr ) );
	EXPECT_EQ( nullptr, cgD3D9GetDevice() );
	EXPECT_EQ( CG_PROFILE_UNKNOWN, cgD3D9GetLatestVertexProfile() );
	EXPECT_EQ( CG_PROFILE_UNKNOWN, cgD3D9GetLatestPixelProfile() );
}

TEST_F( CgD3d9Runtime, NullForeignDestroyedAndOpenGlHandlesAreRefused )
{
	int l_iForeign = 0;
	CGprogram l_destroyed = cgCreateProgram( m_context, CG_SOURCE, s_pixelSource, CG_PROFILE_PS_3_0, nullptr, nullptr );
	ASSERT_NE( nullptr, l_destroyed );
	cgDestroyProgram( l_destroyed );
	// An OpenGL program compiles without a GL context; the Direct3D 9 calls leave it alone.
	CGprogram l_gl = cgCreateProgram( m_context, CG_SOURCE, s_pixelSource, CG_PROFILE_GLSLF, nullptr, nullptr );
	ASSERT_NE( nullptr, l_gl ) << cgGetLastListing( m_context );
	struct HandleCase
	{
		char const * m_szName;
		CGprogram m_program;
		//! A live program of another layer keeps its parameters.
		bool m_bLive;
	};
	HandleCase const l_cases[] =
	{
		{ "null", nullptr, false },
		{ "foreign", reinterpret_cast< CGprogram >( &l_iForeign ), false },
		{ "destroyed", l_destroyed, false },
		{ "OpenGL", l_gl, true },
	};
	for ( HandleCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		EXPECT_EQ( D3DERR_INVALIDCALL, cgD3D9LoadProgram( l_case.m_program, CG_FALSE, 0 ) );
		EXPECT_EQ( CG_FALSE, cgD3D9IsProgramLoaded( l_case.m_program ) );
		EXPECT_EQ( D3DERR_INVALIDCALL, cgD3D9BindProgram( l_case.m_program ) );
		EXPECT_EQ( D3DERR_INVALIDCALL, cgD3D9UnloadProgram( l_case.m_program ) );
		// The core calls take a null or bad program too.
		EXPECT_EQ( l_case.m_bLive, cgGetNamedParameter( l_case.m_program, "tint" ) != nullptr );
	}
	EXPECT_EQ( CG_FALSE, cgIsProgram( l_destroyed ) );
	double const l_values[3] = { 1, 1, 1 };
	cgSetParameter3dv( nullptr, l_values );
	cgSetMatrixParameterfr( nullptr, nullptr );
	cgSetParameterValuefr( nullptr, 3, nullptr );
}

TEST_F( CgD3d9Runtime, ABindWithoutLoadAndALoadWithoutDeviceFail )
{
	CGprogram l_pixel = cgCreateProgram( m_context, CG_SOURCE, s_pixelSource, CG_PROFILE_PS_3_0, nullptr, nullptr );
	ASSERT_NE( nullptr, l_pixel );
	EXPECT_EQ( D3DERR_INVALIDCALL, cgD3D9BindProgram( l_pixel ) );
	ASSERT_EQ( D3D_OK, cgD3D9LoadProgram( l_pixel, CG_FALSE, 0 ) );
	EXPECT_EQ( CG_TRUE, cgD3D9IsProgramLoaded( l_pixel ) );
	// Taking the device away unloads what was loaded on it.
	ASSERT_EQ( D3D_OK, cgD3D9SetDevice( nullptr ) );
	EXPECT_EQ( CG_FALSE, cgD3D9IsProgramLoaded( l_pixel ) );
	TrivetTest::LogCapture l_log;
	EXPECT_EQ( D3DERR_INVALIDCALL, cgD3D9LoadProgram( l_pixel, CG_FALSE, 0 ) );
	std::vector< std::string > const l_lines = l_log.Messages();
	EXPECT_TRUE( std::any_of( l_lines.begin(), l_lines.end(), []( std::string const & p_line ) { return p_line.find( "cgD3D9LoadProgram - no Direct3D 9 device was set" ) != std::string::npos; } ) );
	ASSERT_EQ( D3D_OK, cgD3D9SetDevice( m_pDevice ) );
	ASSERT_EQ( D3D_OK, cgD3D9LoadProgram( l_pixel, CG_FALSE, 0 ) );
	ASSERT_EQ( D3D_OK, cgD3D9UnloadProgram( l_pixel ) );
	EXPECT_EQ( CG_FALSE, cgD3D9IsProgramLoaded( l_pixel ) );
}

TEST_F( CgD3d9Runtime, ABrokenSourceGivesNoProgramAndTheCompilersMessage )
{
	EXPECT_EQ( nullptr, cgCreateProgram( m_context, CG_SOURCE, "float4 main() : COLOR { return undeclared; }\n", CG_PROFILE_PS_3_0, nullptr, nullptr ) );
	char const * l_szListing = cgGetLastListing( m_context );
	ASSERT_NE( nullptr, l_szListing );
	EXPECT_NE( std::string::npos, std::string( l_szListing ).find( "undeclared" ) ) << l_szListing;
}

TEST_F( CgD3d9Runtime, ParameterValuesReachTheShaderAtTheNextDraw )
{
	CGprogram l_vertex = nullptr;
	CGprogram l_pixel = nullptr;
	UsePair( l_vertex, l_pixel );
	// Three doubles through the three-component setter.
	double const l_tint[3] = { 0.8, 0.4, 0.2 };
	cgSetParameter3dv( cgGetNamedParameter( l_pixel, "tint" ), l_tint );
	// Translation in the fourth row: v.M moves the quad by (1, 1), only the top right quarter stays.
	D3DXMATRIX l_placement;
	D3DXMatrixTranslation( &l_placement, 1.0f, 1.0f, 0.0f );
	cgSetMatrixParameterfr( cgGetNamedParameter( l_vertex, "placement" ), &l_placement.m[0][0] );
	ExpectPixel( DrawAndRead( Size - 10, 10, 204, 102, 51 ), 204, 102, 51 );
	ExpectPixel( ReadPixel( m_window, 10, 10 ), 0, 0, 0, 0 );
	ExpectPixel( ReadPixel( m_window, 10, Size - 10 ), 0, 0, 0, 0 );
	// Values set while bound: an array from element 0 and an int through the float setter.
	float const l_colours[8] = { 1, 0, 0, 1, 0.2f, 0.6f, 1, 1 };
	cgSetParameterValuefr( cgGetNamedParameter( l_pixel, "colours" ), 8, l_colours );
	float const l_pick = 1.0f;
	cgSetParameter1fv( cgGetNamedParameter( l_pixel, "pick" ), &l_pick );
	ExpectPixel( DrawAndRead( Size - 10, 10, 51, 153, 255 ), 51, 153, 255 );
	// A program of one stage unloaded: its shader goes, the other stage's stays loaded.
	ASSERT_EQ( D3D_OK, cgD3D9UnloadProgram( l_pixel ) );
	EXPECT_EQ( CG_FALSE, cgD3D9IsProgramLoaded( l_pixel ) );
	EXPECT_EQ( CG_TRUE, cgD3D9IsProgramLoaded( l_vertex ) );
}

TEST_F( CgD3d9Runtime, ProgramsMadeDrawnAndDestroyedTenTimesLeaveNothing )
{
	std::vector< CGprogram > l_programs;
	for ( int l_i = 0; l_i < 10; ++l_i )
	{
		SCOPED_TRACE( l_i );
		CGcontext l_context = cgCreateContext();
		std::swap( l_context, m_context );
		CGprogram l_vertex = nullptr;
		CGprogram l_pixel = nullptr;
		UsePair( l_vertex, l_pixel );
		double const l_tint[3] = { 0.1 * l_i, 0.5, 0.2 };
		cgSetParameter3dv( cgGetNamedParameter( l_pixel, "tint" ), l_tint );
		ExpectPixel( DrawAndRead( 10, 10, int( 25.5 * l_i + 0.5 ), 128, 51 ), int( 25.5 * l_i + 0.5 ), 128, 51 );
		// The context takes its programs with it, loaded or not.
		std::swap( l_context, m_context );
		cgDestroyContext( l_context );
		EXPECT_EQ( CG_FALSE, cgIsProgram( l_vertex ) );
		EXPECT_EQ( CG_FALSE, cgD3D9IsProgramLoaded( l_pixel ) );
	}
	m_pDevice->SetVertexShader( nullptr );
	m_pDevice->SetPixelShader( nullptr );
}

TEST_F( CgD3d9Runtime, AnEngineProgramBuiltAgainDestroysItsOldProgramsAndTenLivesLeaveNothing )
{
	using namespace Trivet3D;
	D3d9Backend l_backend{ nullptr };
	ShaderSwitch::Set( true );
	for ( int l_i = 0; l_i < 10; ++l_i )
	{
		SCOPED_TRACE( l_i );
		CGcontext l_context = nullptr;
		CGprogram l_first = nullptr;
		{
			CgDx9ShaderProgram l_program( "", "", "" );
			l_program.SetVertexText( "float4 main( float3 pos : POSITION ) : POSITION { return float4( pos, 1 ); }\n" );
			l_program.SetFragmentText( "float4 main( uniform float4 in_AmbientLight ) : COLOR { return in_AmbientLight; }\n" );
			l_program.Initialise();
			ASSERT_TRUE( l_program.IsLinked() );
			l_context = l_program.GetContext();
			l_first = l_program.GetVertexProgram()->GetProgram();
			EXPECT_EQ( CG_TRUE, cgD3D9IsProgramLoaded( l_first ) );
			// Built again: the old programs are destroyed, not only unloaded.
			l_program.ResetBuildState();
			l_program.Initialise();
			ASSERT_TRUE( l_program.IsLinked() );
			EXPECT_EQ( l_context, l_program.GetContext() );
			EXPECT_EQ( CG_FALSE, cgIsProgram( l_first ) );
			EXPECT_EQ( CG_TRUE, cgD3D9IsProgramLoaded( l_program.GetVertexProgram()->GetProgram() ) );
			// The vertex stage's built-in reaches the pixel stage that declares it.
			// The render system's ambient light, which the program takes from the light table as it begins.
			l_backend.RenderAmbientLight( Trivet::Math::Colour( 0.2f, 0.4f, 0.1f * float( l_i ), 1.0f ) );
			l_program.Begin();
			ExpectPixel( DrawAndRead( 10, 10, 51, 102, int( 25.5 * l_i + 0.5 ) ), 51, 102, int( 25.5 * l_i + 0.5 ) );
			// Ended: the stages go back to the fixed-function pipeline, which draws the unlit quad without
			// vertex colours in opaque white.
			l_program.End();
			ExpectPixel( DrawAndRead( 10, 10, 255, 255, 255 ), 255, 255, 255 );
		}
		// The program took its context and programs with it.
		EXPECT_EQ( CG_FALSE, cgIsContext( l_context ) );
	}
	ShaderSwitch::Set( false );
}
