/*
 * Checks the link between a renderable object and its renderer with two small renderables and a
 * renderer type made for them. Constructing a probe leads to the CreateRenderer specialisations
 * below, which hand out a renderer or, for Probe while g_bBackEnd is false, null. The tests then
 * follow the renderer's target pointer through copying, assignment and destruction.
 */
#include "Trivet3D/render_system/Renderable.h"
#include "Trivet3D/render_system/Renderer.h"

#include <gtest/gtest.h>

#include <memory>

namespace TrivetTest
{
	//! A renderer kind of the tests' own, so that the renderable template can be checked on its own.
	template< class T >
	class ProbeRenderer : public Trivet3D::Renderer< T, ProbeRenderer< T > >
	{
	public:
		ProbeRenderer()
			: Trivet3D::Renderer< T, ProbeRenderer< T > >( nullptr )
		{
		}
	};

	//! Whether the tests' "render system" gives renderers.
	bool g_bBackEnd = true;

	class Probe : public Trivet3D::Renderable< Probe, ProbeRenderer< Probe > >
	{
	public:
		Probe()
			: Renderable( this )
		{
		}

		// Passes this along with the source. An implicit copy constructor would give the base only
		// the source, and the base could not learn the new object's address.
		Probe( Probe const & p_other )
			: Renderable( this, p_other )
		{
		}

		Probe & operator=( Probe const & p_other ) = default;

		void Render( Trivet3D::ePRIMITIVE_TYPE )override
		{
		}
	};

	//! A polymorphic base first, so that the renderable part does not start the object.
	class Movable
	{
	public:
		virtual ~Movable() = default;
		int m_iValue = 0;
	};

	class OffsetProbe : public Movable, public Trivet3D::Renderable< OffsetProbe, ProbeRenderer< OffsetProbe > >
	{
	public:
		OffsetProbe()
			: Renderable( this )
		{
		}

		void Render( Trivet3D::ePRIMITIVE_TYPE )override
		{
		}
	};
}

namespace Trivet3D
{
	template<> std::shared_ptr< TrivetTest::ProbeRenderer< TrivetTest::Probe > > RenderSystem::CreateRenderer< TrivetTest::ProbeRenderer< TrivetTest::Probe > >()
	{
		// Reads the flag on each call, so a test can switch renderers off and on between two
		// constructions.
		return TrivetTest::g_bBackEnd ? std::make_shared< TrivetTest::ProbeRenderer< TrivetTest::Probe > >() : nullptr;
	}

	template<> std::shared_ptr< TrivetTest::ProbeRenderer< TrivetTest::OffsetProbe > > RenderSystem::CreateRenderer< TrivetTest::ProbeRenderer< TrivetTest::OffsetProbe > >()
	{
		return std::make_shared< TrivetTest::ProbeRenderer< TrivetTest::OffsetProbe > >();
	}
}

using TrivetTest::OffsetProbe;
using TrivetTest::Probe;

TEST( Renderable, TargetsTheWholeObject )
{
	OffsetProbe l_probe;
	Trivet3D::Renderable< OffsetProbe, TrivetTest::ProbeRenderer< OffsetProbe > > * l_pPart = &l_probe;

	ASSERT_NE( nullptr, l_probe.GetRenderer() );
	// The two addresses must differ. If they were equal, the next check would also pass for a
	// target made by merely reinterpreting the part's address.
	ASSERT_NE( static_cast< void * >( l_pPart ), static_cast< void * >( &l_probe ) );
	EXPECT_EQ( &l_probe, l_probe.GetRenderer()->GetTarget() );
}

TEST( Renderable, ACopySharesTheRendererWhichForgetsItsDeadSource )
{
	std::unique_ptr< Probe > l_pSource = std::make_unique< Probe >();
	std::shared_ptr< TrivetTest::ProbeRenderer< Probe > > l_pRenderer = l_pSource->GetRenderer();
	ASSERT_NE( nullptr, l_pRenderer );

	{
		Probe l_copy( *l_pSource );
		EXPECT_EQ( l_pRenderer, l_copy.GetRenderer() );
		EXPECT_EQ( l_pSource.get(), l_pRenderer->GetTarget() );
	}
	// A copy's end leaves the source's target alone.
	EXPECT_EQ( l_pSource.get(), l_pRenderer->GetTarget() );

	Probe l_survivor( *l_pSource );
	// The test's own pointer keeps the renderer alive, so its target can still be read once the
	// source is gone.
	l_pSource.reset();
	EXPECT_EQ( nullptr, l_pRenderer->GetTarget() );
	EXPECT_EQ( l_pRenderer, l_survivor.GetRenderer() );
}

TEST( Renderable, AssignmentLetsGoOfTheOldRenderer )
{
	Probe l_first;
	Probe l_second;
	// Holds the old renderer beyond the assignment, so that its cleared target can be looked at.
	std::shared_ptr< TrivetTest::ProbeRenderer< Probe > > l_pOld = l_second.GetRenderer();
	ASSERT_NE( l_first.GetRenderer(), l_pOld );
	EXPECT_EQ( &l_second, l_pOld->GetTarget() );

	l_second = l_first;

	EXPECT_EQ( l_first.GetRenderer(), l_second.GetRenderer() );
	EXPECT_EQ( &l_first, l_first.GetRenderer()->GetTarget() );
	EXPECT_EQ( nullptr, l_pOld->GetTarget() );
}

TEST( Renderable, HasNoRendererWithoutABackEnd )
{
	TrivetTest::g_bBackEnd = false;
	Probe l_probe;
	Probe l_copy( l_probe );
	// Set back before the checks, which shows that the renderer is settled at construction and not
	// at the first GetRenderer. The flag is global, so the other Probe tests need it true again.
	TrivetTest::g_bBackEnd = true;

	EXPECT_EQ( nullptr, l_probe.GetRenderer() );
	EXPECT_EQ( nullptr, l_copy.GetRenderer() );
}
