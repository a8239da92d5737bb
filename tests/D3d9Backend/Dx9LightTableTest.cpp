// The Direct3D 9 light table without a device: its generation, what it hands to a program, and the
// built-ins of an HLSL program it fills.
#include "D3d9Backend/D3d9Backend.h"
#include "D3d9Backend/Dx9LightTable.h"
#include "D3d9Backend/Dx9ShaderObject.h"
#include "D3d9Backend/Dx9ShaderProgram.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Trivet3D::Dx9LightTable;

namespace
{
	//! Any program with the light setters: records the calls.
	struct RecordingProgram
	{
		// One setter call as received. The slot is -1 for the ambient light, which belongs to no
		// slot, so a search by name and slot cannot confuse it with a slot's own "ambient".
		struct Call
		{
			std::string m_strName;
			int m_iSlot;
			std::vector< float > m_values;
		};

		// This struct has no base class, so ApplyTo can only bind to it by these names and
		// parameter lists. The setters get a bare pointer, so each states how many floats to read:
		// 4 for a colour or a position, 16 for the orientation, 3 for the attenuation.
		void SetAmbientLight( float const * p ) { Add( "ambient light", -1, p, 4 ); }
		void SetLightAmbient( int i, float const * p ) { Add( "ambient", i, p, 4 ); }
		void SetLightDiffuse( int i, float const * p ) { Add( "diffuse", i, p, 4 ); }
		void SetLightSpecular( int i, float const * p ) { Add( "specular", i, p, 4 ); }
		void SetLightPosition( int i, float const * p ) { Add( "position", i, p, 4 ); }
		void SetLightOrientation( int i, float const * p ) { Add( "orientation", i, p, 16 ); }
		void SetLightAttenuation( int i, float const * p ) { Add( "attenuation", i, p, 3 ); }
		// The address of the parameter is good only during the call, which is enough because Add
		// copies the value before it returns.
		void SetLightExponent( int i, float f ) { Add( "exponent", i, &f, 1 ); }
		void SetLightCutOff( int i, float f ) { Add( "cut-off", i, &f, 1 ); }

		void Add( char const * p_szName, int p_iSlot, float const * p_pValues, int p_iCount )
		{
			m_calls.push_back( Call{ p_szName, p_iSlot, std::vector< float >( p_pValues, p_pValues + p_iCount ) } );
		}

		// Returns the first match in call order, or null. A repeated call for the same name and
		// slot would stay hidden here, so the test also checks the total number of calls. The
		// pointer goes stale once m_calls grows or is cleared.
		Call const * Find( std::string const & p_strName, int p_iSlot )const
		{
			for ( Call const & l_call : m_calls )
			{
				if ( l_call.m_strName == p_strName && l_call.m_iSlot == p_iSlot )
				{
					return &l_call;
				}
			}
			return nullptr;
		}

		std::vector< Call > m_calls;
	};

	// A light with different numbers in its fields, so that values handed to the wrong setter show
	// up. Specular is left as constructed, and the test below expects zeros for it.
	Dx9LightTable::Light Lamp()
	{
		Dx9LightTable::Light l_light;
		l_light.m_bOn = true;
		l_light.m_diffuse = { 1.0f, 0.5f, 0.25f, 1.0f };
		l_light.m_ambient = { 0.1f, 0.2f, 0.3f, 1.0f };
		l_light.m_position = { 1.0f, 2.0f, 3.0f, 1.0f };
		l_light.m_attenuation = { 1.0f, 0.5f, 0.0f };
		l_light.m_fCutOff = 30.0f;
		l_light.m_fExponent = 2.0f;
		l_light.m_orientation[8] = 0.5f;
		return l_light;
	}

	// Derived only to reach the static sm_useShaders; no object of it is made. The switch is
	// shared by the whole process, so a test that turns it on has to turn it off again.
	struct ShaderSwitch : public Trivet3D::RenderSystem
	{
		static void Set( bool p_bOn ) { sm_useShaders = p_bOn; }
	};
}

TEST( Dx9LightTable, TheGenerationRisesOnlyWhenSomethingChanges )
{
	// One change to the table and whether the generation must move. The steps share one table and
	// depend on their order: "slot 3 off" counts as a change only because an earlier step lit slot
	// 3.
	struct Step
	{
		char const * m_szName;
		std::function< void( Dx9LightTable & ) > m_do;
		bool m_bRises;
	};
	float const l_ambient[4] = { 0.2f, 0.2f, 0.2f, 1.0f };
	std::vector< Step > const l_steps =
	{
		{ "a light in slot 3", []( Dx9LightTable & p_table ) { p_table.SetLight( 3, Lamp() ); }, true },
		{ "the same light again", []( Dx9LightTable & p_table ) { p_table.SetLight( 3, Lamp() ); }, false },
		{ "another diffuse colour", []( Dx9LightTable & p_table ) { auto l_light = Lamp(); l_light.m_diffuse[1] = 0.75f; p_table.SetLight( 3, l_light ); }, true },
		{ "slot 8 (none)", []( Dx9LightTable & p_table ) { p_table.SetLight( 8, Lamp() ); }, false },
		{ "slot -1 (none)", []( Dx9LightTable & p_table ) { p_table.SetLight( -1, Lamp() ); }, false },
		{ "slot 3 off", []( Dx9LightTable & p_table ) { p_table.SwitchOff( 3 ); }, true },
		{ "slot 3 off again", []( Dx9LightTable & p_table ) { p_table.SwitchOff( 3 ); }, false },
		{ "slot 5 off, never on", []( Dx9LightTable & p_table ) { p_table.SwitchOff( 5 ); }, false },
		{ "an ambient light", [&l_ambient]( Dx9LightTable & p_table ) { p_table.SetAmbient( l_ambient ); }, true },
		{ "the same ambient light", [&l_ambient]( Dx9LightTable & p_table ) { p_table.SetAmbient( l_ambient ); }, false },
		{ "a reset", []( Dx9LightTable & p_table ) { p_table.Reset(); }, true },
	};
	Dx9LightTable l_table;
	for ( Step const & l_step : l_steps )
	{
		SCOPED_TRACE( l_step.m_szName );
		uint64_t const l_uiBefore = l_table.GetGeneration();
		l_step.m_do( l_table );
		EXPECT_EQ( l_step.m_bRises, l_table.GetGeneration() != l_uiBefore );
	}
	// The reset left every light off and the ambient light black.
	for ( int l_i = 0; l_i < Dx9LightTable::SlotCount; ++l_i )
	{
		// The result is dereferenced unchecked, so every slot below SlotCount must give a light
		// even when it is off; null is for numbers outside the range, such as 8 below.
		EXPECT_FALSE( l_table.GetLight( l_i )->m_bOn ) << l_i;
	}
	EXPECT_EQ( 0.0f, l_table.GetAmbient()[0] );
	EXPECT_EQ( nullptr, l_table.GetLight( 8 ) );
}

TEST( Dx9LightTable, AProgramTakesEverySlotOncePerGeneration )
{
	Dx9LightTable l_table;
	l_table.SetLight( 2, Lamp() );
	// Slot 6 is filled before it is switched off, with a position unlike Lamp's. Otherwise a light
	// switched off could not be told from a slot never used.
	auto l_switched = Lamp();
	l_switched.m_position = { 0.0f, 0.0f, 1.0f, 0.0f };
	l_table.SetLight( 6, l_switched );
	l_table.SwitchOff( 6 );
	float const l_ambient[4] = { 0.25f, 0.5f, 0.75f, 1.0f };
	l_table.SetAmbient( l_ambient );
	RecordingProgram l_program;
	// The caller keeps the number of the generation it last took, and ApplyTo updates it. Starting
	// from 0 counts as having taken nothing, since the table has changed by now.
	uint64_t l_uiGeneration = 0;
	ASSERT_TRUE( l_table.ApplyTo( l_program, l_uiGeneration ) );
	EXPECT_EQ( l_table.GetGeneration(), l_uiGeneration );
	// The ambient light and eight setters per slot.
	EXPECT_EQ( std::size_t( 1 + 8 * Dx9LightTable::SlotCount ), l_program.m_calls.size() );
	ASSERT_TRUE( l_program.Find( "ambient light", -1 ) );
	EXPECT_EQ( std::vector< float >( l_ambient, l_ambient + 4 ), l_program.Find( "ambient light", -1 )->m_values );
	Dx9LightTable::Light const l_lamp = Lamp();
	struct Expected
	{
		char const * m_szName;
		int m_iSlot;
		std::vector< float > m_values;
	};
	std::vector< Expected > const l_expected =
	{
		{ "diffuse", 2, { 1.0f, 0.5f, 0.25f, 1.0f } },
		{ "ambient", 2, { 0.1f, 0.2f, 0.3f, 1.0f } },
		{ "specular", 2, { 0.0f, 0.0f, 0.0f, 0.0f } },
		{ "position", 2, { 1.0f, 2.0f, 3.0f, 1.0f } },
		{ "orientation", 2, std::vector< float >( l_lamp.m_orientation.begin(), l_lamp.m_orientation.end() ) },
		{ "attenuation", 2, { 1.0f, 0.5f, 0.0f } },
		{ "exponent", 2, { 2.0f } },
		{ "cut-off", 2, { 30.0f } },
		// A light switched off keeps its values but lights nothing: black colours.
		{ "diffuse", 6, { 0.0f, 0.0f, 0.0f, 0.0f } },
		{ "ambient", 6, { 0.0f, 0.0f, 0.0f, 0.0f } },
		{ "position", 6, { 0.0f, 0.0f, 1.0f, 0.0f } },
		// A slot never used: black, the defaults elsewhere.
		{ "diffuse", 0, { 0.0f, 0.0f, 0.0f, 0.0f } },
		{ "attenuation", 0, { 1.0f, 0.0f, 0.0f } },
		{ "cut-off", 0, { 180.0f } },
	};
	for ( Expected const & l_case : l_expected )
	{
		SCOPED_TRACE( std::string( l_case.m_szName ) + " " + std::to_string( l_case.m_iSlot ) );
		RecordingProgram::Call const * l_pCall = l_program.Find( l_case.m_szName, l_case.m_iSlot );
		ASSERT_TRUE( l_pCall );
		// Exact comparison, length included, works because the values are passed on without
		// arithmetic.
		EXPECT_EQ( l_case.m_values, l_pCall->m_values );
	}
	// The same generation again: nothing; a change: everything again.
	l_program.m_calls.clear();
	EXPECT_FALSE( l_table.ApplyTo( l_program, l_uiGeneration ) );
	EXPECT_TRUE( l_program.m_calls.empty() );
	// Slot 2 was handed over with a red of 1 before; now it must arrive as 0. The list was
	// emptied, so the call found below can only come from this second round.
	l_table.SwitchOff( 2 );
	EXPECT_TRUE( l_table.ApplyTo( l_program, l_uiGeneration ) );
	ASSERT_TRUE( l_program.Find( "diffuse", 2 ) );
	EXPECT_EQ( 0.0f, l_program.Find( "diffuse", 2 )->m_values[0] );
}

TEST( Dx9LightTable, ALinkedHlslProgramTakesItIntoItsBuiltInsAndLendsThemToItsPixelStage )
{
	using namespace Trivet3D;
	// Declared before the program, so it is destroyed after it.
	D3d9Backend l_backend{ nullptr };
	Dx9ShaderProgram l_program( "", "", "" );
	// The getters' results are cast to the Direct3D class because GetD3dFrameVariable is called on
	// it below; a stage of another type gives null and ends the test.
	auto l_pVertex = std::dynamic_pointer_cast< Dx9ShaderObject >( l_program.GetVertexProgram() );
	auto l_pPixel = std::dynamic_pointer_cast< Dx9ShaderObject >( l_program.GetFragmentProgram() );
	ASSERT_TRUE( l_pVertex && l_pPixel );
	// A pixel variable of a built-in's name declared by the script stays the script's.
	auto l_pOwn = std::make_shared< PointFrameVariable< float, 4 > >( 1 );
	l_pOwn->SetName( "in_MatDiffuse" );
	l_program.AddFrameVariable( l_pOwn, l_pPixel );
	// Fetched before linking so that the last checks can tell whether Link or TakeLights replaced
	// it.
	auto l_pOwnUpload = l_pPixel->GetD3dFrameVariable( "in_MatDiffuse" );
	ASSERT_TRUE( l_pOwnUpload );
	Dx9LightTable l_table;
	l_table.SetLight( 1, Lamp() );
	// Not linked: nothing is taken, and the table's generation stays to be taken.
	l_program.TakeLights( l_table );
	ShaderSwitch::Set( true );
	ASSERT_TRUE( l_program.Link() );
	// Had the call before linking recorded the generation, this one would find nothing new and
	// slot 1 would stay unfilled.
	l_program.TakeLights( l_table );
	ShaderSwitch::Set( false );
	// A missing built-in makes at() throw, which fails the test.
	auto const & l_variables = l_pVertex->GetFrameVariables();
	auto l_pDiffuse = std::dynamic_pointer_cast< PointFrameVariable< float, 4 > >( l_variables.at( "in_LightsDiffuse" ) );
	auto l_pCutOff = std::dynamic_pointer_cast< OneFrameVariable< float > >( l_variables.at( "in_LightsCutOff" ) );
	ASSERT_TRUE( l_pDiffuse && l_pCutOff );
	EXPECT_TRUE( l_pDiffuse->IsChanged() );
	// All slots lie in one array, four floats each: index 1 * 4 + 1 = 5 is the green of slot 1,
	// 0.5 from Lamp, and index 1 is the green of the unused slot 0. The cut-off has one float per
	// slot, so its index is the slot.
	EXPECT_FLOAT_EQ( 0.5f, l_pDiffuse->GetValues()[1 * 4 + 1] );
	EXPECT_FLOAT_EQ( 0.0f, l_pDiffuse->GetValues()[0 * 4 + 1] );
	EXPECT_FLOAT_EQ( 30.0f, l_pCutOff->GetValues()[1] );
	// Taken once: an unchanged table leaves the flags clear.
	l_pDiffuse->SetChanged( false );
	ShaderSwitch::Set( true );
	l_program.TakeLights( l_table );
	ShaderSwitch::Set( false );
	EXPECT_FALSE( l_pDiffuse->IsChanged() );
	// The pixel stage has an upload of every built-in but the script's own, none registered with it.
	for ( char const * l_szName : { "in_AmbientLight", "in_LightsAmbient", "in_LightsDiffuse", "in_LightsSpecular", "in_LightsPosition", "in_LightsOrientation", "in_LightsAttenuation",
		"in_LightsExponent", "in_LightsCutOff", "in_MatAmbient", "in_MatEmissive", "in_MatSpecular", "in_MatShininess" } )
	{
		SCOPED_TRACE( l_szName );
		EXPECT_TRUE( l_pPixel->GetD3dFrameVariable( l_szName ) );
		// Each stage needs an upload object of its own. A null on the pixel side would also count
		// as different, hence the check before.
		EXPECT_NE( l_pVertex->GetD3dFrameVariable( l_szName ), l_pPixel->GetD3dFrameVariable( l_szName ) );
	}
	EXPECT_EQ( l_pOwnUpload, l_pPixel->GetD3dFrameVariable( "in_MatDiffuse" ) );
	// The single entry is the script's in_MatDiffuse.
	EXPECT_EQ( 1u, l_pPixel->GetFrameVariables().size() );
}
