/*
 * Exercises the three kinds of light against a recording back-end: the order of the renderer
 * calls, starting colours, position, copies and removal, and the text and binary forms. A light
 * takes its position from the node it is attached to and adds a w that depends on its kind, 0 for
 * directional and 1 for point and spot. The fixture creates lights through the scene, and the
 * tests compare recorded calls, written text or bytes with exact expectations.
 */
#include "SceneFixture.h"

#include "support/TempFolder.h"

#include "Trivet3D/scene/DirectionalLight.h"
#include "Trivet3D/scene/PointLight.h"
#include "Trivet3D/scene/SceneNode.h"
#include "Trivet3D/scene/SpotLight.h"

#include "trivetutils/File.h"

#include <charconv>
#include <cstring>
#include <functional>

using Trivet::String;
using Trivet::Math::Colour;
using Trivet::Math::Point;
using Trivet::Utils::File;
using Trivet::Utils::Path;
using Trivet3D::DirectionalLight;
using Trivet3D::LightPtr;
using Trivet3D::PointLight;
using Trivet3D::SceneNodePtr;
using Trivet3D::SpotLight;
using Trivet3D::eTriangles;

namespace
{
	//! A float as the recording back-end logs it.
	std::string Number( float p_fValue )
	{
		// Widening to double before printing matters: 0.2f becomes 0.20000000298023224, not 0.2.
		// The shortest form of a double fits easily in 64 characters. to_chars writes no
		// terminator, so the string is built from the two ends.
		char l_buffer[64];
		std::to_chars_result l_result = std::to_chars( l_buffer, l_buffer + sizeof( l_buffer ), double( p_fValue ) );
		return std::string( l_buffer, l_result.ptr );
	}

	// Joins two lists of expected calls. The left one is taken by value, so the shared lists stay
	// unchanged and several can be chained, as in l_start + l_colours + l_pointAtt.
	std::vector< std::string > operator+( std::vector< std::string > p_lhs, std::vector< std::string > const & p_rhs )
	{
		p_lhs.insert( p_lhs.end(), p_rhs.begin(), p_rhs.end() );
		return p_lhs;
	}

	// Hides the engine's Light inside the tests, hence the full name wherever the engine's class
	// is meant.
	class Light : public TrivetTest::SceneFixture
	{
	protected:
		Light()
			: m_pNode( m_pScene->CreateSceneNode( "N" ) )
		{
		}

		// Turns a type value into the matching CreateLight call, since the template needs the
		// class at compile time. The node may be null. Tests that need members of a spot light
		// call CreateLight directly, because this returns the base pointer.
		LightPtr Create( Trivet3D::Light::eLIGHT_TYPE p_eType, String const & p_strName, SceneNodePtr p_pNode )
		{
			// Stays empty for a type outside the switch, which the caller can then assert on.
			LightPtr l_pReturn;

			switch ( p_eType )
			{
			case Trivet3D::Light::eDirectional:
				l_pReturn = m_pScene->CreateLight< DirectionalLight >( p_strName, p_pNode );
				break;

			case Trivet3D::Light::ePoint:
				l_pReturn = m_pScene->CreateLight< PointLight >( p_strName, p_pNode );
				break;

			case Trivet3D::Light::eSpot:
				l_pReturn = m_pScene->CreateLight< SpotLight >( p_strName, p_pNode );
				break;
			}

			return l_pReturn;
		}

		// Returns the text that Write produces for the light. The same path serves every call,
		// with each write replacing the previous text.
		std::string Written( Trivet3D::Light const & p_light )
		{
			std::string l_strPath = m_folder.File( "light.tscn" );
			{
				// The file lives in its own scope so that it is closed before the text is read.
				File l_file( Path( l_strPath ), File::eWrite );
				EXPECT_TRUE( p_light.Write( l_file ) );
			}
			return TrivetTest::TempFolder::ReadAll( l_strPath );
		}

		SceneNodePtr m_pNode;
		TrivetTest::TempFolder m_folder;
	};

	// One action on a new light of a given kind, and the complete list of calls it must cause, in
	// order.
	struct CallCase
	{
		char const * m_szName;
		Trivet3D::Light::eLIGHT_TYPE m_eType;
		std::function< void( Trivet3D::Light & ) > m_call;
		std::vector< std::string > m_arrayCalls;
	};
}

TEST_F( Light, EachKindCallsItsRendererInItsOwnOrder )
{
	std::vector< std::string > const l_colours{ "LightRenderer::ApplyAmbient", "LightRenderer::ApplyDiffuse", "LightRenderer::ApplySpecular" };
	// The attenuation values are the defaults of a point light: constant 1, linear 0.2, quadratic
	// 0.
	std::vector< std::string > const l_pointAtt{ "LightRenderer::ApplyConstantAtt 1", "LightRenderer::ApplyLinearAtt " + Number( 0.2f ), "LightRenderer::ApplyQuadraticAtt 0" };
	// A spot light starts with no linear attenuation and sends its exponent and cut-off after the
	// three factors.
	std::vector< std::string > const l_spotAtt{ "LightRenderer::ApplyConstantAtt 1", "LightRenderer::ApplyLinearAtt 0", "LightRenderer::ApplyQuadraticAtt 0", "LightRenderer::ApplyExponent 0", "LightRenderer::ApplyCutOff 180" };
	std::vector< std::string > const l_start{ "LightRenderer::Enable", "LightRenderer::ApplyPosition" };
	// Used for a spot light's Render only. SetEnabled( true ) on the same light sends no
	// orientation, so that case starts from l_start.
	std::vector< std::string > const l_spotStart{ "LightRenderer::Enable", "LightRenderer::ApplyPosition", "LightRenderer::ApplyOrientation" };
	auto l_render = []( Trivet3D::Light & p_light ) { p_light.Render( eTriangles ); };
	auto l_enable = []( Trivet3D::Light & p_light ) { p_light.SetEnabled( true ); };
	auto l_disable = []( Trivet3D::Light & p_light ) { p_light.SetEnabled( false ); };
	auto l_end = []( Trivet3D::Light & p_light ) { p_light.EndRender(); };
	// SetEnabled( false ) and EndRender must each send a single Disable, whatever the kind. The
	// case name also becomes the light's name, which keeps names in the scene distinct.
	std::vector< CallCase > const l_cases =
	{
		{ "directional Render", Trivet3D::Light::eDirectional, l_render, l_start + l_colours },
		{ "directional SetEnabled true", Trivet3D::Light::eDirectional, l_enable, l_start + l_colours },
		{ "directional SetEnabled false", Trivet3D::Light::eDirectional, l_disable, { "LightRenderer::Disable" } },
		{ "directional EndRender", Trivet3D::Light::eDirectional, l_end, { "LightRenderer::Disable" } },
		{ "point Render", Trivet3D::Light::ePoint, l_render, l_start + l_colours + l_pointAtt },
		{ "point SetEnabled true", Trivet3D::Light::ePoint, l_enable, l_start + l_colours + l_pointAtt },
		{ "point SetEnabled false", Trivet3D::Light::ePoint, l_disable, { "LightRenderer::Disable" } },
		{ "point EndRender", Trivet3D::Light::ePoint, l_end, { "LightRenderer::Disable" } },
		{ "spot Render", Trivet3D::Light::eSpot, l_render, l_spotStart + l_colours + l_spotAtt },
		{ "spot SetEnabled true", Trivet3D::Light::eSpot, l_enable, l_start + l_colours + l_spotAtt },
		{ "spot SetEnabled false", Trivet3D::Light::eSpot, l_disable, { "LightRenderer::Disable" } },
		{ "spot EndRender", Trivet3D::Light::eSpot, l_end, { "LightRenderer::Disable" } },
	};

	for ( CallCase const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		LightPtr l_pLight = Create( l_case.m_eType, l_case.m_szName, m_pNode );
		ASSERT_TRUE( l_pLight );
		EXPECT_EQ( l_case.m_eType, l_pLight->GetLightType() );
		// The renderer must point back at this very light, as the calls it makes read the light's
		// values.
		EXPECT_EQ( l_pLight.get(), l_pLight->GetRenderer()->GetTarget() );
		// Cleared after the creation, so calls made while building the light do not count.
		m_recording.Log().Clear();
		l_case.m_call( *l_pLight );
		// The whole list is compared: a missing, extra or misplaced call fails.
		EXPECT_EQ( l_case.m_arrayCalls, Calls() );
	}
}

TEST_F( Light, StartsWithTheColoursOfItsKind )
{
	LightPtr l_pDirectional = Create( Trivet3D::Light::eDirectional, "D", m_pNode );
	LightPtr l_pPoint = Create( Trivet3D::Light::ePoint, "P", m_pNode );
	std::shared_ptr< SpotLight > l_pSpot = m_pScene->CreateLight< SpotLight >( "S", m_pNode );
	// The kinds differ in alpha even here: the directional light starts with a diffuse alpha of 0,
	// the point light with 1.
	EXPECT_EQ( Colour( 0.0f, 0.0f, 0.0f, 0.0f ), l_pDirectional->GetDiffuse() );
	EXPECT_EQ( Colour( 0.0f, 0.0f, 0.0f, 1.0f ), l_pPoint->GetDiffuse() );
	EXPECT_EQ( Colour( 1.0f, 1.0f, 1.0f, 1.0f ), l_pPoint->GetAmbient() );
	EXPECT_EQ( Colour( 1.0f, 1.0f, 1.0f, 1.0f ), l_pPoint->GetSpecular() );
	// Create returned a base pointer, and the attenuation belongs to the derived class.
	EXPECT_EQ( ( Point< float, 3 >( 1.0f, 0.2f, 0.0f ) ), std::static_pointer_cast< PointLight >( l_pPoint )->GetAttenuation() );
	EXPECT_EQ( ( Point< float, 3 >( 1.0f, 0.0f, 0.0f ) ), l_pSpot->GetAttenuation() );
	EXPECT_FLOAT_EQ( 0.0f, l_pSpot->GetExponent() );
	EXPECT_FLOAT_EQ( 180.0f, l_pSpot->GetCutOff() );
	EXPECT_FALSE( l_pPoint->IsEnabled() );

	// Red, green and blue change; alpha stays.
	l_pPoint->SetDiffuse( 0.5f, 0.5f, 0.5f );
	EXPECT_EQ( Colour( 0.5f, 0.5f, 0.5f, 1.0f ), l_pPoint->GetDiffuse() );
	// The alpha of 0 in the given colour is not taken over; the light's ambient reads 1
	// afterwards.
	l_pDirectional->SetAmbient( Colour( 0.1f, 0.2f, 0.3f, 0.0f ) );
	EXPECT_EQ( Colour( 0.1f, 0.2f, 0.3f, 1.0f ), l_pDirectional->GetAmbient() );
	// Three floats are enough for the array form, which sets red, green and blue.
	float const l_arraySpecular[3] = { 0.7f, 0.8f, 0.9f };
	l_pSpot->SetSpecular( l_arraySpecular );
	EXPECT_EQ( Colour( 0.7f, 0.8f, 0.9f, 1.0f ), l_pSpot->GetSpecular() );
}

TEST_F( Light, ThePositionIsTheNodesWithWForTheKindOfLight )
{
	// Moved before the lights exist: they must pick up the current position when attached, not
	// just later changes.
	m_pNode->SetPosition( 1.0f, 2.0f, 3.0f );
	LightPtr l_pDirectional = Create( Trivet3D::Light::eDirectional, "D", m_pNode );
	LightPtr l_pPoint = Create( Trivet3D::Light::ePoint, "P", m_pNode );
	LightPtr l_pSpot = Create( Trivet3D::Light::eSpot, "S", m_pNode );
	// As OpenGL reads a light position: w 0 is a direction.
	EXPECT_EQ( ( Point< float, 4 >( 1.0f, 2.0f, 3.0f, 0.0f ) ), l_pDirectional->GetPositionType() );
	EXPECT_EQ( ( Point< float, 4 >( 1.0f, 2.0f, 3.0f, 1.0f ) ), l_pPoint->GetPositionType() );
	EXPECT_EQ( ( Point< float, 4 >( 1.0f, 2.0f, 3.0f, 1.0f ) ), l_pSpot->GetPositionType() );

	// The lights are already attached, so this checks that a later move reaches them.
	m_pNode->Translate( 1.0f, 1.0f, 1.0f );
	EXPECT_EQ( ( Point< float, 4 >( 2.0f, 3.0f, 4.0f, 0.0f ) ), l_pDirectional->GetPositionType() );
	EXPECT_EQ( ( Point< float, 4 >( 2.0f, 3.0f, 4.0f, 1.0f ) ), l_pSpot->GetPositionType() );

	// To another node: the old node keeps its own position, the light takes the new one's.
	SceneNodePtr l_pOther = m_pScene->CreateSceneNode( "O" );
	l_pOther->SetPosition( -5.0f, 0.0f, 5.0f );
	// Attaching to a second node takes the light off the first without an explicit Detach.
	l_pOther->AttachObject( l_pPoint.get() );
	EXPECT_EQ( ( Point< float, 3 >( 2.0f, 3.0f, 4.0f ) ), m_pNode->GetPosition() );
	EXPECT_EQ( ( Point< float, 4 >( -5.0f, 0.0f, 5.0f, 1.0f ) ), l_pPoint->GetPositionType() );
	// The spot light stayed on the first node and must not follow the point light.
	EXPECT_EQ( ( Point< float, 4 >( 2.0f, 3.0f, 4.0f, 1.0f ) ), l_pSpot->GetPositionType() );

	l_pPoint->Detach();
	// Without a node the position falls back to the origin, but w keeps the value of the light's
	// kind.
	EXPECT_EQ( ( Point< float, 4 >( 0.0f, 0.0f, 0.0f, 1.0f ) ), l_pPoint->GetPositionType() );
	EXPECT_EQ( ( Point< float, 3 >( -5.0f, 0.0f, 5.0f ) ), l_pOther->GetPosition() );
}

TEST_F( Light, TwoLightsOnOneNodeAndCopiesStayIndependent )
{
	m_pNode->SetPosition( 1.0f, 1.0f, 1.0f );
	LightPtr l_pFirst = Create( Trivet3D::Light::ePoint, "First", m_pNode );
	LightPtr l_pSecond = Create( Trivet3D::Light::eSpot, "Second", m_pNode );
	{
		// A copy on the stack, in a scope of its own so that its destructor runs before the checks
		// that follow.
		PointLight l_copy( static_cast< PointLight const & >( *l_pFirst ) );
		EXPECT_EQ( nullptr, l_copy.GetParent() );
		// The copy shares the original's renderer instead of getting one, so its end must not take
		// the renderer away.
		EXPECT_EQ( l_pFirst->GetRenderer(), l_copy.GetRenderer() );
		EXPECT_EQ( ( Point< float, 4 >( 1.0f, 1.0f, 1.0f, 1.0f ) ), l_copy.GetPositionType() );
		m_pNode->SetPosition( 9.0f, 9.0f, 9.0f );
		// The copy has the position from the time of copying. With no parent, it does not follow
		// the node from (1, 1, 1) to (9, 9, 9).
		EXPECT_EQ( ( Point< float, 4 >( 1.0f, 1.0f, 1.0f, 1.0f ) ), l_copy.GetPositionType() );
	}
	// The copy's end detached neither the original nor its namesake.
	EXPECT_EQ( m_pNode.get(), l_pFirst->GetParent() );
	EXPECT_EQ( 2u, m_pNode->GetAttachedObjects().size() );

	// The first light goes; the node and the second light are untouched.
	m_pScene->RemoveLight( l_pFirst );
	// The test's own pointer would keep the light alive after its removal from the scene, so it is
	// dropped before the next frame.
	l_pFirst.reset();
	m_pScene->Render( eTriangles, 0.0f );
	EXPECT_EQ( 1u, m_pNode->GetAttachedObjects().size() );
	EXPECT_EQ( ( Point< float, 3 >( 9.0f, 9.0f, 9.0f ) ), m_pNode->GetPosition() );
	m_pNode->Translate( 1.0f, 0.0f, 0.0f );
	// The translation adds 1 to x, from 9 to 10: the remaining light still follows its node.
	EXPECT_EQ( ( Point< float, 4 >( 10.0f, 9.0f, 9.0f, 1.0f ) ), l_pSecond->GetPositionType() );
	m_pScene->Render( eTriangles, 0.0f );

	// The node goes before the light.
	m_pScene->RemoveNode( m_pNode );
	// As with the light, the last pointer held here has to go before the node can.
	m_pNode.reset();
	m_pScene->Render( eTriangles, 0.0f );
	// A light does not keep its node alive. It must lose its parent, since a pointer left behind
	// would refer to a destroyed node.
	EXPECT_EQ( nullptr, l_pSecond->GetParent() );
	EXPECT_EQ( ( Point< float, 4 >( 0.0f, 0.0f, 0.0f, 1.0f ) ), l_pSecond->GetPositionType() );
	// One more frame, now with a light that has no node, has to run without touching the old one.
	m_pScene->Render( eTriangles, 0.0f );
}

TEST_F( Light, WritesTheTextTheSceneScriptReads )
{
	// Values with an exact binary form, so the six printed decimals have no rounding in them.
	m_pNode->SetPosition( 1.5f, -2.0f, 0.25f );
	LightPtr l_pPoint = Create( Trivet3D::Light::ePoint, "L", m_pNode );
	l_pPoint->SetDiffuse( 0.5f, 0.25f, 0.125f );
	// Drops what the creation logged; the message checked below belongs to the writing alone.
	m_log.Clear();
	EXPECT_EQ( "light L\n{\n"
		"\tparent N\n"
		"\ttype point_light\n"
		"\tposition 1.500000 -2.000000 0.250000\n"
		"\tambient 1.000000 1.000000 1.000000\n"
		"\tdiffuse 0.500000 0.250000 0.125000\n"
		"\tspecular 1.000000 1.000000 1.000000\n"
		"\tattenuation 1.000000 0.200000 0.000000\n"
		"}\n", Written( *l_pPoint ) );
	EXPECT_EQ( std::vector< std::string >{ "Writing Light L" }, m_log.Messages() );

	std::shared_ptr< SpotLight > l_pSpot = m_pScene->CreateLight< SpotLight >( "Spot", m_pNode );
	l_pSpot->SetExponent( 2.0f );
	l_pSpot->SetCutOff( 30.0f );
	// Same layout as for a point light, with exponent and cut_off after the attenuation. Colours
	// are written without their alpha.
	EXPECT_EQ( "light Spot\n{\n"
		"\tparent N\n"
		"\ttype spot_light\n"
		"\tposition 1.500000 -2.000000 0.250000\n"
		"\tambient 1.000000 1.000000 1.000000\n"
		"\tdiffuse 0.000000 0.000000 0.000000\n"
		"\tspecular 1.000000 1.000000 1.000000\n"
		"\tattenuation 1.000000 0.000000 0.000000\n"
		"\texponent 2.000000\n"
		"\tcut_off 30.000000\n"
		"}\n", Written( *l_pSpot ) );

	// No node is given, so the parent line is left out altogether and the position is the origin.
	// A directional light writes no attenuation either.
	LightPtr l_pDirectional = Create( Trivet3D::Light::eDirectional, "Sun", nullptr );
	EXPECT_EQ( "light Sun\n{\n"
		"\ttype directional\n"
		"\tposition 0.000000 0.000000 0.000000\n"
		"\tambient 1.000000 1.000000 1.000000\n"
		"\tdiffuse 0.000000 0.000000 0.000000\n"
		"\tspecular 1.000000 1.000000 1.000000\n"
		"}\n", Written( *l_pDirectional ) );
}

TEST_F( Light, SavesItsRecordAndLoadsItBackOntoTheNamedNode )
{
	// Each value set below differs from the default of a spot light except the constant
	// attenuation, so a field skipped by Load would show.
	std::shared_ptr< SpotLight > l_pSpot = m_pScene->CreateLight< SpotLight >( "Spot", m_pNode );
	l_pSpot->SetAmbient( 0.1f, 0.2f, 0.3f );
	l_pSpot->SetDiffuse( 0.4f, 0.5f, 0.6f );
	l_pSpot->SetSpecular( 0.7f, 0.8f, 0.9f );
	l_pSpot->SetAttenuation( 1.0f, 0.5f, 0.25f );
	l_pSpot->SetExponent( 3.0f );
	l_pSpot->SetCutOff( 45.0f );
	std::string l_strPath = m_folder.File( "light.bin" );
	{
		File l_file( Path( l_strPath ), File::eWrite | File::eBinary );
		EXPECT_TRUE( l_pSpot->Save( l_file ) );
	}
	std::string l_strBytes = TrivetTest::TempFolder::ReadAll( l_strPath );
	// Type, then name and parent as a length and characters, three colours of four floats, three
	// attenuation factors, exponent and cut-off: 4 + 8 + 5 + 48 + 12 + 4 + 4 = 85 bytes.
	EXPECT_EQ( 4u + ( 4u + 4u ) + ( 4u + 1u ) + 3u * 16u + 12u + 4u + 4u, l_strBytes.size() );
	// The length of 17 is given because the text contains zero bytes, at which the string would
	// otherwise end. The integers have their low byte first.
	EXPECT_EQ( std::string( "\x02\x00\x00\x00" "\x04\x00\x00\x00" "Spot" "\x01\x00\x00\x00" "N", 17 ), l_strBytes.substr( 0, 17 ) );

	// The scene reads the type and the name, creates the light, then lets it load the rest.
	SceneNodePtr l_pOther = m_pScene->CreateSceneNode( "Elsewhere" );
	// Created on another node on purpose: Load has to find the parent by the name in the record
	// and move the light there.
	std::shared_ptr< SpotLight > l_pRead = m_pScene->CreateLight< SpotLight >( "Read", l_pOther );
	{
		File l_file( Path( l_strPath ), File::eRead | File::eBinary );
		int32_t l_iType = -1;
		String l_strName;
		// These two reads bring the file to byte 12, where Load expects to start. Without them it
		// would take the type for the parent's length.
		ASSERT_TRUE( l_file.Read( l_iType ) && l_file.Read( l_strName ) );
		EXPECT_EQ( 2, l_iType );
		EXPECT_EQ( "Spot", l_strName );
		EXPECT_TRUE( l_pRead->Load( l_file ) );
	}
	EXPECT_EQ( m_pNode.get(), l_pRead->GetParent() );
	EXPECT_TRUE( l_pOther->GetAttachedObjects().empty() );
	EXPECT_EQ( l_pSpot->GetAmbient(), l_pRead->GetAmbient() );
	EXPECT_EQ( l_pSpot->GetDiffuse(), l_pRead->GetDiffuse() );
	EXPECT_EQ( l_pSpot->GetSpecular(), l_pRead->GetSpecular() );
	EXPECT_EQ( l_pSpot->GetAttenuation(), l_pRead->GetAttenuation() );
	EXPECT_FLOAT_EQ( 3.0f, l_pRead->GetExponent() );
	EXPECT_FLOAT_EQ( 45.0f, l_pRead->GetCutOff() );

	// Cut anywhere, the record fails.
	for ( std::size_t l_uiLength : { std::size_t( 20 ), std::size_t( 40 ), l_strBytes.size() - 2 } )
	{
		SCOPED_TRACE( l_uiLength );
		// The cut file starts at byte 12, past the type and name, where a whole record has 73
		// bytes left. The lengths 20, 40 and 83 leave 8, 28 and 71: the end falls in the first
		// colour, in the second colour and two bytes before the end of the cut-off.
		File l_file( Path( m_folder.Write( "cut.bin", l_strBytes.substr( 12, l_uiLength - 12 ) ) ), File::eRead | File::eBinary );
		EXPECT_FALSE( l_pRead->Load( l_file ) );
	}
}

TEST_F( Light, WithoutARendererALightDoesNothing )
{
	// The fixture's render system is gone: lights built now have no renderer.
	m_pScene.reset();
	m_pManager.reset();
	m_recording.Reset();
	// Built directly, with neither scene nor node, as there is no scene left to create it.
	DirectionalLight l_light( nullptr, nullptr, "Alone" );
	EXPECT_FALSE( l_light.GetRenderer() );
	// Each of these calls reaches for the renderer in the other tests; here they must return
	// without one.
	l_light.Render( eTriangles );
	l_light.SetEnabled( true );
	l_light.SetEnabled( false );
	l_light.EndRender();
	EXPECT_TRUE( l_light.IsEnabled() == false );
	// The origin, with the w of 0 that a directional light has even when it belongs to no node.
	EXPECT_EQ( ( Point< float, 4 >( 0.0f, 0.0f, 0.0f, 0.0f ) ), l_light.GetPositionType() );
}
