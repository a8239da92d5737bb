/*
 * Runs one Loop subdivision pass over a submesh's working lists. Initialise checks the lists,
 * builds a vertex per point and an edge record per face in a pass arena, and empties the smoothing
 * groups; _subdivide then splits the faces and moves the points. m_points and m_mapVertex run in
 * parallel, one index naming both a point and its vertex, so AddPoint extends them together.
 * Initialise has to run before each pass, because the tables it builds are released when the pass
 * ends, whether it finished, was refused or threw.
 */
#include "LoopRefiner/LoopSubdivider.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/IdPoint.h"
#include "Trivet3D/scene/SmoothingGroup.h"
#include "Trivet3D/scene/Vertex.h"

#include "trivetutils/MathConstants.h"
#include "trivetutils/String.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

using namespace Trivet::Math;
using Trivet::String;

namespace Trivet3D
{
	namespace
	{
		// The formula's values rounded to six significant digits.
		constexpr float WeightTable[21] =
		{
			0.0f, 1.13333f, -0.358974f, -0.333333f, 0.129032f, 0.945783f, 2.0f,
			3.19889f, 4.47885f, 5.79946f, 7.13634f, 8.47535f, 9.80865f, 11.1322f,
			12.4441f, 13.7439f, 15.0317f, 16.3082f, 17.574f, 18.83f, 20.0769f,
		};

		//! Empties the tables however the pass ends.
		class ReleaseGuard
		{
		public:
			template< typename F >
			explicit ReleaseGuard( F const & p_release )
				: m_release( p_release )
			{
			}

			~ReleaseGuard()
			{
				m_release();
			}

		private:
			std::function< void() > m_release;
		};
	}

	LoopSubdivider::LoopSubdivider( Submesh * p_pSubmesh )
		: Subdivider( p_pSubmesh )
		, m_bRefused( false )
	{
	}

	LoopSubdivider::LoopSubdivider( std::shared_ptr< Submesh > const & p_pSubmesh )
		: Subdivider( p_pSubmesh )
		, m_bRefused( false )
	{
	}

	LoopSubdivider::LoopSubdivider( LoopSubdivider const & p_other )
		: Subdivider( p_other )
		, MemoryTraced< LoopSubdivider >( p_other )
		, m_bRefused( false )
	{
	}

	LoopSubdivider & LoopSubdivider::operator=( LoopSubdivider const & p_other )
	{
		// Takes over the base's members only: this divider's tables, arena and refusal flag stay
		// as they are.
		Subdivider::operator=( p_other );
		return *this;
	}

	LoopSubdivider::~LoopSubdivider()
	{
		// Has to happen in this destructor: by the time the base's runs, the tables are gone and a
		// virtual call no longer reaches this class.
		LoopSubdivider::Cleanup();
	}

	void LoopSubdivider::Initialise()
	{
		// Comes first, since the check and the tables below are made from the base's working
		// lists.
		Subdivider::Initialise();
		// A table left by an interrupted pass would divide its faces a second time.
		_release();
		// Checked before anything is emptied, so a refused submesh still has its faces.
		m_bRefused = !_check();

		if ( !m_bRefused )
		{
			size_t l_uiFaces = 0;

			for ( SmoothingGroupPtr const & l_pGroup : m_smoothGroups )
			{
				l_uiFaces += l_pGroup ? l_pGroup->GetNbFaces() : 0;
			}

			m_pArena = std::make_shared< PassArena >();
			m_mapVertex.reserve( m_points.size() );

			for ( size_t i = 0; i < m_points.size(); ++i )
			{
				// The vertex's index is its position in both lists; edges are keyed by it and
				// _average looks offsets up with it.
				m_mapVertex.push_back( MakeInPass< LoopVertex >( m_points[i], uint32_t( i ), m_pArena ) );
			}

			m_arrayFaces.reserve( l_uiFaces );

			for ( size_t g = 0; g < m_smoothGroups.size(); ++g )
			{
				if ( SmoothingGroupPtr const & l_pGroup = m_smoothGroups[g] )
				{
					size_t const l_uiCount = l_pGroup->GetNbFaces();

					for ( FacePtr const & l_pFace : l_pGroup->GetFaces() )
					{
						m_arrayFaces.push_back( MakeInPass< FaceEdges >( this, uint32_t( g ), l_pFace, m_mapVertex ) );
					}

					l_pGroup->ClearFaces();
					// Each face becomes four: a group of 100 faces gets room for 400.
					l_pGroup->GetFaces().reserve( 4 * l_uiCount );
				}
			}
		}
	}

	void LoopSubdivider::Cleanup()
	{
		Subdivider::Cleanup();
		// Only after the base's Cleanup, which waits for a running worker: that worker may still
		// be using the tables.
		_release();
	}

	LoopVertexPtr LoopSubdivider::AddPoint( float p_x, float p_y, float p_z )
	{
		IdPointPtr l_pPoint = Subdivider::AddPoint( p_x, p_y, p_z );
		// m_pArena goes in by reference, so an arena that MakeInPass creates on demand is also the
		// one the vertex's edge table uses.
		LoopVertexPtr l_pReturn = MakeInPass< LoopVertex >( l_pPoint, l_pPoint->GetIndex(), m_pArena );
		// Appending keeps the vertex at the position its point's index names. A point added to the
		// working list during a pass without this step would put the two lists out of line.
		m_mapVertex.push_back( l_pReturn );
		return l_pReturn;
	}

	LoopVertexPtr LoopSubdivider::AddPoint( Point3r const & p_ptPoint )
	{
		return AddPoint( p_ptPoint[0], p_ptPoint[1], p_ptPoint[2] );
	}

	LoopVertexPtr LoopSubdivider::AddPoint( float const * p_pCoords )
	{
		return AddPoint( p_pCoords[0], p_pCoords[1], p_pCoords[2] );
	}

	float LoopSubdivider::Weight( uint32_t p_uiValence )
	{
		// The table also covers valence 0, for which the formula would divide by zero.
		if ( p_uiValence <= 20 )
		{
			return WeightTable[p_uiValence];
		}

		float const l_fTheta = 2.0f * Pi / float( p_uiValence );
		float const l_fTerm = 3.0f + 2.0f * std::cos( l_fTheta );
		// At valence 6, for instance, the cosine is 0.5, the term 4 and t = 1.25 - 16 / 32 = 0.75,
		// so the weight is 0.25 * 6 / 0.75 = 2, as in the table.
		float const l_fT = 1.25f - l_fTerm * l_fTerm / 32.0f;
		return ( 1.0f - l_fT ) * float( p_uiValence ) / l_fT;
	}

	void LoopSubdivider::_subdivide()
	{
		ReleaseGuard l_guard( [this]() { _release(); } );

		if ( !m_bRefused )
		{
			// The split has to be complete before the averaging: the midpoints are moved too, and
			// the valences and neighbours must be those of the divided mesh.
			_divide();
			_average( m_ptDivisionCenter );
		}
	}

	void LoopSubdivider::_divide()
	{
		size_t const l_uiCount = m_arrayFaces.size();

		if ( l_uiCount > 0 )
		{
			// Each edge gets one new point: count them to allocate once.
			size_t l_uiEdges = 0;

			for ( LoopVertexPtr const & l_pVertex : m_mapVertex )
			{
				l_uiEdges += l_pVertex->GetNbEdges();
			}

			// An edge is listed by both its vertices, hence the half. A lone triangle has 3 points
			// with 2 edges each: 3 + 6 / 2 + 1 reserves 7 places for the 6 points it ends with.
			size_t const l_uiPoints = m_points.size() + l_uiEdges / 2 + 1;
			m_points.reserve( l_uiPoints );
			m_mapVertex.reserve( l_uiPoints );
			FaceEdgesPtrArray l_arrayDivided;
			l_arrayDivided.reserve( 4 * l_uiCount );

			// The faces in list order; the new ones are not divided in this pass.
			for ( size_t i = 0; i < l_uiCount; ++i )
			{
				// Moved out of the list, so that this reference ends with the iteration and the
				// arena can reuse the blocks of a divided face for the next ones.
				FaceEdgesPtr l_pFace = std::move( m_arrayFaces[i] );
				l_pFace->Divide( 0.5f, m_mapVertex, l_arrayDivided );
			}

			// The old list, now all empty pointers, goes out of scope in place of the new one.
			m_arrayFaces.swap( l_arrayDivided );
		}
	}

	void LoopSubdivider::_average( Point3r const & p_ptCenter )
	{
		// This count serves for m_points as well, which relies on the two lists having the same
		// length.
		size_t const l_uiCount = m_mapVertex.size();
		double const l_center[3] = { p_ptCenter[0], p_ptCenter[1], p_ptCenter[2] };
		// Offsets from the centre before any point moves.
		std::vector< double > l_arrayOffsets( 3 * l_uiCount );

		for ( size_t i = 0; i < l_uiCount; ++i )
		{
			IdPoint3r const & l_point = *m_points[i];

			for ( uint32_t k = 0; k < 3; ++k )
			{
				l_arrayOffsets[3 * i + k] = double( l_point[k] ) - l_center[k];
			}
		}

		for ( size_t i = 0; i < l_uiCount; ++i )
		{
			LoopVertex const & l_vertex = *m_mapVertex[i];
			uint32_t const l_uiValence = l_vertex.GetNbEdges();

			// A point no face uses keeps its position.
			if ( l_uiValence > 0 )
			{
				double const l_dWeight = Weight( l_uiValence );
				// At valence 6 the weight is 2: an own offset of 8 with neighbour offsets summing
				// to 24 gives (16 + 24) / 8 = 5.
				double l_sum[3] = { l_arrayOffsets[3 * i] * l_dWeight, l_arrayOffsets[3 * i + 1] * l_dWeight, l_arrayOffsets[3 * i + 2] * l_dWeight };

				for ( LoopVertex::EdgeTable::value_type const & l_entry : l_vertex.GetEdges() )
				{
					// The table's key is the neighbour's index, so its old offset is found without
					// following the edge.
					double const * l_pNeighbour = &l_arrayOffsets[3 * size_t( l_entry.first )];
					l_sum[0] += l_pNeighbour[0];
					l_sum[1] += l_pNeighbour[1];
					l_sum[2] += l_pNeighbour[2];
				}

				// n + w(n) works out as n / t: at valence 6, 6 + 2 = 6 / 0.75 = 8.
				double const l_dDivisor = double( l_uiValence ) + l_dWeight;

				if ( std::abs( l_dDivisor ) >= double( Epsilon ) )
				{
					l_sum[0] /= l_dDivisor;
					l_sum[1] /= l_dDivisor;
					l_sum[2] /= l_dDivisor;
				}

				IdPoint3r & l_point = *m_points[i];

				for ( uint32_t k = 0; k < 3; ++k )
				{
					l_point[k] = float( l_sum[k] + l_center[k] );
				}
			}
		}

		for ( SmoothingGroupPtr const & l_pGroup : m_smoothGroups )
		{
			if ( l_pGroup )
			{
				for ( FacePtr const & l_pFace : l_pGroup->GetFaces() )
				{
					for ( uint32_t k = 0; k < 3; ++k )
					{
						Vertex & l_vertex = l_pFace->GetVertex( k );
						// Corners are given their coordinates separately from the points, so they
						// are refreshed once every point has its final position.
						l_vertex.SetCoords( *m_points[l_vertex.GetIndex()] );
					}
				}
			}
		}
	}

	// Every loop also tests l_bReturn, so the first fault ends the check and a single error is
	// logged. Empty group pointers are accepted, as in the rest of the pass.
	bool LoopSubdivider::_check()const
	{
		bool l_bReturn = !m_points.empty();

		if ( !l_bReturn )
		{
			Logger::LogError( String( "LoopSubdivider :: Subdivide - The submesh has no points, it is not divided" ), false );
		}

		for ( size_t i = 0; i < m_points.size() && l_bReturn; ++i )
		{
			if ( !m_points[i] )
			{
				Logger::LogError( "LoopSubdivider :: Subdivide - Point %u of the submesh is missing, it is not divided", unsigned( i ) );
				l_bReturn = false;
			}
		}

		for ( size_t g = 0; g < m_smoothGroups.size() && l_bReturn; ++g )
		{
			if ( SmoothingGroupPtr const & l_pGroup = m_smoothGroups[g] )
			{
				SmoothingGroup::FacePtrArray const & l_faces = l_pGroup->GetFaces();

				for ( size_t f = 0; f < l_faces.size() && l_bReturn; ++f )
				{
					if ( !l_faces[f] )
					{
						Logger::LogError( "LoopSubdivider :: Subdivide - Face %u of smoothing group %u is missing, the submesh is not divided", unsigned( f ), unsigned( g ) );
						l_bReturn = false;
					}

					// After a missing face l_bReturn is already false, which keeps this loop from
					// dereferencing it.
					for ( uint32_t k = 0; k < 3 && l_bReturn; ++k )
					{
						uint32_t const l_uiIndex = static_cast< Face const & >( *l_faces[f] ).GetVertex( k ).GetIndex();

						// Indices start at 0: with 8 points, 7 is the last valid one and 8 is
						// refused.
						if ( l_uiIndex >= m_points.size() )
						{
							Logger::LogError( "LoopSubdivider :: Subdivide - Face %u of smoothing group %u uses point %u of a submesh of %u points, it is not divided", unsigned( f ), unsigned( g ), unsigned( l_uiIndex ), unsigned( m_points.size() ) );
							l_bReturn = false;
						}
					}
				}
			}
		}

		return l_bReturn;
	}

	void LoopSubdivider::_release()
	{
		// Vertices hold their edges and edges their vertices: the links go first.
		for ( LoopVertexPtr const & l_pVertex : m_mapVertex )
		{
			if ( l_pVertex )
			{
				l_pVertex->ClearEdges();
			}
		}

		m_mapVertex.clear();
		m_arrayFaces.clear();
		m_pArena.reset();
	}
}
