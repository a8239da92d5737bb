#include "Trivet3D/scene/SmoothingGroup.h"

#include "Trivet3D/scene/BinaryReader.h"
#include "Trivet3D/scene/BinaryWriter.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/FaceBlock.h"
#include "Trivet3D/scene/Submesh.h"

#include "trivetutils/File.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		//! Words of a binary face record: three point indices, then the values.
		uint32_t const RecordWords = Face::RecordSize / sizeof( uint32_t );
		//! Face records read at once.
		uint32_t const RecordChunk = 4096;

		// Raw float arithmetic, in the order and the precision of the Point operations.
		inline float Dot( float const * p_a, float const * p_b )
		{
			return p_a[0] * p_b[0] + p_a[1] * p_b[1] + p_a[2] * p_b[2];
		}

		inline void Normalise( float * p_pValues )
		{
			float l_fLength = std::sqrt( Dot( p_pValues, p_pValues ) );

			if ( !IsNull( l_fLength ) )
			{
				p_pValues[0] /= l_fLength;
				p_pValues[1] /= l_fLength;
				p_pValues[2] /= l_fLength;
			}
		}

		//! The interior angle at p between the edges towards a and b; 0 when one of them has no length.
		inline float CornerAngle( float const * p_p, float const * p_a, float const * p_b )
		{
			float const l_a[3] = { p_a[0] - p_p[0], p_a[1] - p_p[1], p_a[2] - p_p[2] };
			float const l_b[3] = { p_b[0] - p_p[0], p_b[1] - p_p[1], p_b[2] - p_p[2] };
			float l_fLengths = std::sqrt( Dot( l_a, l_a ) ) * std::sqrt( Dot( l_b, l_b ) );
			float l_fReturn = 0.0f;

			if ( l_fLengths > 0.0f )
			{
				// Rounding may take the cosine past 1: acos would give NaN.
				l_fReturn = std::abs( std::acos( std::clamp( Dot( l_a, l_b ) / l_fLengths, -1.0f, 1.0f ) ) );
			}

			return l_fReturn;
		}
	}

	SmoothingGroup::SmoothingGroup( Submesh * p_pSubmesh, uint32_t p_uiGroupID )
		: m_uiGroupID( p_uiGroupID )
		, m_pSubmesh( p_pSubmesh )
	{
	}

	SmoothingGroup::SmoothingGroup( SmoothingGroup const & p_other )
		: Textable()
		, Serialisable()
		, MemoryTraced< SmoothingGroup >( p_other )
		, m_uiGroupID( p_other.m_uiGroupID )
		, m_faces( p_other.m_faces )
		, m_pSubmesh( p_other.m_pSubmesh )
	{
	}

	SmoothingGroup & SmoothingGroup::operator=( SmoothingGroup const & p_other )
	{
		m_uiGroupID = p_other.m_uiGroupID;
		m_faces = p_other.m_faces;
		return *this;
	}

	SmoothingGroup::~SmoothingGroup()
	{
	}

	SmoothingGroup::FacePtr SmoothingGroup::GetFace( uint32_t p_uiIndex )const
	{
		return p_uiIndex < m_faces.size() ? m_faces[p_uiIndex] : FacePtr();
	}

	void SmoothingGroup::AddFace( FacePtr const & p_pFace )
	{
		m_faces.push_back( p_pFace );
	}

	void SmoothingGroup::ClearFaces()
	{
		m_faces.clear();
	}

	void SmoothingGroup::SetNormals( uint32_t p_uiNbPoints )
	{
		// The sums run face by face and corner by corner, which is the order of each point's own list of
		// (angle, face) records: the result is that of summing the lists one after the other. A point's
		// normal and tangent sums lie side by side, in one cache line.
		std::vector< float > l_arraySums( size_t( p_uiNbPoints ) * 6 );

		for ( FacePtr const & l_pFace : m_faces )
		{
			Face const & l_face = *l_pFace;
			float const * l_p0 = l_face.GetVertex( 0 ).const_ptr();
			float const * l_p1 = l_face.GetVertex( 1 ).const_ptr();
			float const * l_p2 = l_face.GetVertex( 2 ).const_ptr();
			float const l_fAngles[3] =
			{
				CornerAngle( l_p0, l_p2, l_p1 ),
				CornerAngle( l_p1, l_p0, l_p2 ),
				CornerAngle( l_p2, l_p0, l_p1 ),
			};
			float const * l_pNormal = l_face._values( Face::eFlatNormal );
			float const * l_pTangent = l_face._values( Face::eFlatTangent );

			for ( uint32_t k = 0; k < 3; ++k )
			{
				uint32_t l_uiIndex = l_face.GetVertex( k ).GetIndex();

				if ( l_uiIndex < p_uiNbPoints )
				{
					float * l_pSumN = &l_arraySums[size_t( l_uiIndex ) * 6];
					float * l_pSumT = l_pSumN + 3;

					for ( uint32_t c = 0; c < 3; ++c )
					{
						l_pSumN[c] += l_pNormal[c] * l_fAngles[k];
						l_pSumT[c] += l_pTangent[c] * l_fAngles[k];
					}
				}
			}
		}

		for ( size_t i = 0; i < p_uiNbPoints; ++i )
		{
			Normalise( &l_arraySums[i * 6] );
			Normalise( &l_arraySums[i * 6 + 3] );
		}

		for ( FacePtr const & l_pFace : m_faces )
		{
			Face & l_face = *l_pFace;

			for ( uint32_t k = 0; k < 3; ++k )
			{
				// Manual vertices are overwritten too, and stay manual.
				float * l_pVertex = l_face.GetVertex( k ).ptr();
				uint32_t l_uiIndex = l_face.GetVertex( k ).GetIndex();

				if ( l_uiIndex < p_uiNbPoints )
				{
					float const * l_pNormal = &l_arraySums[size_t( l_uiIndex ) * 6];
					float const * l_pTangent = l_pNormal + 3;
					std::copy_n( l_pNormal, 3, l_pVertex + 3 );
					std::copy_n( l_pTangent, 3, l_pVertex + 6 );
					float * l_pSmoothN = l_face._values( Face::eSmoothNormals + k );
					float * l_pSmoothT = l_face._values( Face::eSmoothTangents + k );
					std::copy_n( l_pNormal, 3, l_pSmoothN );
					std::copy_n( l_pTangent, 3, l_pSmoothT );
					Normalise( l_pSmoothN );
					Normalise( l_pSmoothT );
				}
			}
		}
	}

	bool SmoothingGroup::Write( File & p_file )const
	{
		bool l_bReturn = p_file.WriteText( "\t\t\tsmoothing_group\n\t\t\t{\n" ) > 0;

		for ( size_t i = 0; i < m_faces.size() && l_bReturn; ++i )
		{
			l_bReturn = m_faces[i]->Write( p_file );
		}

		if ( l_bReturn )
		{
			l_bReturn = p_file.WriteText( "\t\t\t}\n" ) > 0;
		}

		return l_bReturn;
	}

	bool SmoothingGroup::Read( File & )
	{
		return false;
	}

	bool SmoothingGroup::Save( File & p_file )const
	{
		BinaryWriter l_writer( p_file );
		return Save( l_writer ) && l_writer.Flush();
	}

	bool SmoothingGroup::Save( BinaryWriter & p_writer )const
	{
		bool l_bReturn = p_writer.Write( m_uiGroupID ) && p_writer.Write( uint32_t( m_faces.size() ) );

		for ( size_t i = 0; i < m_faces.size() && l_bReturn; ++i )
		{
			l_bReturn = m_faces[i]->Save( p_writer );
		}

		return l_bReturn;
	}

	bool SmoothingGroup::Load( File & p_file )
	{
		BinaryReader l_reader( p_file );
		return Load( l_reader );
	}

	bool SmoothingGroup::Load( BinaryReader & p_reader )
	{
		uint32_t l_uiCount = 0;
		bool l_bReturn = p_reader.Read( m_uiGroupID, "group number" )
			&& p_reader.Read( l_uiCount, "group face count" )
			&& p_reader.CheckCount( l_uiCount, Face::RecordSize, "group face" );

		if ( l_bReturn && !m_pSubmesh )
		{
			l_bReturn = p_reader.Fail( "group without submesh" );
		}

		if ( l_bReturn )
		{
			// The count fits in what the file holds.
			m_faces.reserve( m_faces.size() + l_uiCount );
		}

		if ( l_bReturn && l_uiCount )
		{
			// One block holds every face of the record and one store their corners; the faces read so far stay
			// in the group on an error.
			std::shared_ptr< FaceBlock > l_pBlock = m_pSubmesh->_addFaceBlock( l_uiCount );
			Submesh::IdPointPtrArray const & l_points = m_pSubmesh->GetPoints();
			std::vector< uint32_t > l_arrayRecords( size_t( std::min( l_uiCount, RecordChunk ) ) * RecordWords );

			for ( uint32_t l_uiFirst = 0; l_uiFirst < l_uiCount && l_bReturn; l_uiFirst += RecordChunk )
			{
				uint32_t const l_uiChunk = std::min( RecordChunk, l_uiCount - l_uiFirst );
				l_bReturn = p_reader.ReadUInts( l_arrayRecords.data(), l_uiChunk * RecordWords, "face record" );

				for ( uint32_t j = 0; j < l_uiChunk && l_bReturn; ++j )
				{
					uint32_t const * l_pRecord = &l_arrayRecords[size_t( j ) * RecordWords];

					if ( std::max( { l_pRecord[0], l_pRecord[1], l_pRecord[2] } ) >= l_points.size() )
					{
						l_bReturn = p_reader.Fail( String( "face " ) + ( String() << ( l_uiFirst + j ) ) + " of group " + ( String() << m_uiGroupID ) + " uses point " + ( String() << std::max( { l_pRecord[0], l_pRecord[1], l_pRecord[2] } ) ) + " of " + ( String() << m_pSubmesh->GetNbPoints() ) );
					}
					else
					{
						float l_values[Face::RecordValueCount];
						std::memcpy( l_values, l_pRecord + 3, sizeof( l_values ) );
						Face & l_face = l_pBlock->Add( *l_points[l_pRecord[0]], *l_points[l_pRecord[1]], *l_points[l_pRecord[2]] );
						l_face._setRecordValues( l_values );
						m_faces.push_back( FacePtr( l_pBlock, &l_face ) );
					}
				}

				l_pBlock->CountFaces();
			}
		}

		return l_bReturn;
	}
}
