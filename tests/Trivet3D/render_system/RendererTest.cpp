/*
 * Runs the same two tests over eight renderer types: creation gives null while no render system
 * exists, and with one it gives new renderers that the system lists in creation order. Kind ties
 * each type to a text that serves both as the test's name and as part of the recorded log entries,
 * so a change to it touches both. ListSizes reads the eight lists together, which lets a test see
 * that creating one type leaves the others alone.
 */
#include "support/RecordingBackend.h"

#include "Trivet3D/render_system/CameraRenderer.h"
#include "Trivet3D/render_system/LightRenderer.h"
#include "Trivet3D/render_system/OverlayRenderer.h"
#include "Trivet3D/render_system/PassRenderer.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/render_system/SubmeshRenderer.h"
#include "Trivet3D/render_system/TextureEnvironmentRenderer.h"
#include "Trivet3D/render_system/TextureRenderer.h"
#include "Trivet3D/render_system/WindowRenderer.h"

#include <gtest/gtest.h>

namespace
{
	// Declared without a definition, so a type put into Kinds without its own specialisation fails
	// to compile instead of running under a wrong name.
	template< class R > struct Kind;
	template<> struct Kind< Trivet3D::SubmeshRenderer > { static constexpr char const * Name = "SubmeshRenderer"; };
	template<> struct Kind< Trivet3D::TextureEnvironmentRenderer > { static constexpr char const * Name = "TextureEnvironmentRenderer"; };
	template<> struct Kind< Trivet3D::TextureRenderer > { static constexpr char const * Name = "TextureRenderer"; };
	template<> struct Kind< Trivet3D::PassRenderer > { static constexpr char const * Name = "PassRenderer"; };
	template<> struct Kind< Trivet3D::CameraRenderer > { static constexpr char const * Name = "CameraRenderer"; };
	template<> struct Kind< Trivet3D::LightRenderer > { static constexpr char const * Name = "LightRenderer"; };
	template<> struct Kind< Trivet3D::WindowRenderer > { static constexpr char const * Name = "WindowRenderer"; };
	template<> struct Kind< Trivet3D::OverlayRenderer > { static constexpr char const * Name = "OverlayRenderer"; };

	//! The number of living renderers of every kind, in the render system's list order.
	std::vector< std::size_t > ListSizes( Trivet3D::RenderSystem const & p_renderSystem )
	{
		// The order differs from that of Kinds, which does no harm because the test counts values
		// and never looks at positions.
		return { p_renderSystem.GetRenderers< Trivet3D::SubmeshRenderer >().size(), p_renderSystem.GetRenderers< Trivet3D::TextureEnvironmentRenderer >().size(),
			p_renderSystem.GetRenderers< Trivet3D::TextureRenderer >().size(), p_renderSystem.GetRenderers< Trivet3D::PassRenderer >().size(),
			p_renderSystem.GetRenderers< Trivet3D::LightRenderer >().size(), p_renderSystem.GetRenderers< Trivet3D::WindowRenderer >().size(),
			p_renderSystem.GetRenderers< Trivet3D::CameraRenderer >().size(), p_renderSystem.GetRenderers< Trivet3D::OverlayRenderer >().size() };
	}

	template< class R >
	class Renderer : public ::testing::Test
	{
	};

	typedef ::testing::Types< Trivet3D::SubmeshRenderer, Trivet3D::TextureEnvironmentRenderer, Trivet3D::TextureRenderer, Trivet3D::PassRenderer,
		Trivet3D::CameraRenderer, Trivet3D::LightRenderer, Trivet3D::WindowRenderer, Trivet3D::OverlayRenderer > Kinds;

	class KindNames
	{
	public:
		// GoogleTest adds the result to the suite's name. The type's index goes unused, since the
		// names are already distinct.
		template< class R >
		static std::string GetName( int )
		{
			return Kind< R >::Name;
		}
	};
}

TYPED_TEST_SUITE( Renderer, Kinds, KindNames );

TYPED_TEST( Renderer, NoRenderSystemGivesNoRenderer )
{
	// A render system left over from elsewhere would make the next check meaningless, so the test
	// stops here if there is one.
	ASSERT_EQ( nullptr, Trivet3D::RenderSystem::GetSingletonPtr() );
	EXPECT_EQ( nullptr, Trivet3D::RenderSystem::CreateRenderer< TypeParam >() );
}

TYPED_TEST( Renderer, TheRenderSystemListsItsRenderersInCreationOrder )
{
	TrivetTest::RecordingRoot l_recording;
	Trivet3D::RenderSystem & l_renderSystem = l_recording.GetRenderSystem();
	std::vector< std::size_t > l_arraySizes = ListSizes( l_renderSystem );
	EXPECT_EQ( std::vector< std::size_t >( 8, 0u ), l_arraySizes );

	std::shared_ptr< TypeParam > l_pFirst = Trivet3D::RenderSystem::CreateRenderer< TypeParam >();
	std::shared_ptr< TypeParam > l_pSecond = Trivet3D::RenderSystem::CreateRenderer< TypeParam >();

	ASSERT_NE( nullptr, l_pFirst );
	ASSERT_NE( nullptr, l_pSecond );
	EXPECT_NE( l_pFirst, l_pSecond );
	EXPECT_EQ( nullptr, l_pFirst->GetTarget() );
	EXPECT_EQ( l_recording.GetRoot().GetSceneManager(), l_pFirst->GetSceneManager() );
	EXPECT_EQ( ( std::vector< std::shared_ptr< TypeParam > >{ l_pFirst, l_pSecond } ), l_renderSystem.template GetRenderers< TypeParam >() );
	// One entry per call, for example "Create LightRenderer" twice.
	EXPECT_EQ( 2u, l_recording.Log().Count( std::string( "Create " ) + Kind< TypeParam >::Name ) );

	// Only this kind's list grew.
	std::vector< std::size_t > const l_arrayGrown = ListSizes( l_renderSystem );
	// Seven zeros and one two make eight, so no list may hold any other number. The next line then
	// settles that just one list has two.
	EXPECT_EQ( 8, std::count( l_arrayGrown.begin(), l_arrayGrown.end(), 0u ) + std::count( l_arrayGrown.begin(), l_arrayGrown.end(), 2u ) );
	EXPECT_EQ( 1, std::count( l_arrayGrown.begin(), l_arrayGrown.end(), 2u ) );

	// The list does not keep a renderer alive.
	l_pFirst.reset();
	// The entry is there right after the reset, so l_pFirst was the last owner. For PassRenderer
	// it reads "PassRenderer::~PassRenderer".
	EXPECT_EQ( 1u, l_recording.Log().Count( std::string( Kind< TypeParam >::Name ) + "::~" + Kind< TypeParam >::Name ) );
	EXPECT_EQ( ( std::vector< std::shared_ptr< TypeParam > >{ l_pSecond } ), l_renderSystem.template GetRenderers< TypeParam >() );
}
