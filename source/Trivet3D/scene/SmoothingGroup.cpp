#include "Trivet3D/scene/SmoothingGroup.h"

#include "Trivet3D/scene/BinaryReader.h"
#include "Trivet3D/scene/BinaryWriter.h"
#include "Trivet3D/scene/Face.h"
#include "Trivet3D/scene/Submesh.h"

#include "trivetutils/File.h"

#include <algorithm>
#include <cmath>

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;

namespace Trivet3D
{
	namespace
	{
		//! The interior angle between two edges; 0 when one of them has no length.
		float CornerAngle( Point< float, 3 > const & p_a, Point< float, 3 > const & p_b )
		{
			float l_fLengths = float( p_a.GetLength() * p_b.GetLength() );
			float l_fReturn = 0.0f;

			if ( l_fLengths > 0.0f )
			{
				float l_fCos = float( p_a.Dot( p_b ) / l_fLengths );
				// Rounding may take the cosine past 1: acos would give NaN.
				l_fReturn = std::abs( std::acos( std::clamp( l_fCos, -1.0f, 1.0f ) ) );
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
		// (angle, face) records: the result is that of summing the lists one after the other.
		std::vector< Point< float, 3 > > l_arrayNormals( p_uiNbPoints );
		std::vector< Point< float, 3 > > l_arrayTangents( p_uiNbPoints );

		for ( FacePtr const & l_pFace : m_faces )
		{
			Face const & l_face = *l_pFace;
			Point< float, 3 > const & l_p0 = l_face.GetVertex( 0 ).GetCoords();
			Point< float, 3 > const & l_p1 = l_face.GetVertex( 1 ).GetCoords();
			Point< float, 3 > const & l_p2 = l_face.GetVertex( 2 ).GetCoords();
			float const l_fAngles[3] =
			{
				CornerAngle( l_p2 - l_p0, l_p1 - l_p0 ),
				CornerAngle( l_p0 - l_p1, l_p2 - l_p1 ),
				CornerAngle( l_p0 - l_p2, l_p1 - l_p2 ),
			};

			for ( uint32_t k = 0; k < 3; ++k )
			{
				uint32_t l_uiIndex = l_face.GetVertex( k ).GetIndex();

				if ( l_uiIndex < p_uiNbPoints )
				{
					l_arrayNormals[l_uiIndex] += l_face.GetFlatNormal() * l_fAngles[k];
					l_arrayTangents[l_uiIndex] += l_face.GetFlatTangent() * l_fAngles[k];
				}
			}
		}

		for ( uint32_t i = 0; i < p_uiNbPoints; ++i )
		{
			l_arrayNormals[i].Normalise();
			l_arrayTangents[i].Normalise();
		}

		for ( FacePtr const & l_pFace : m_faces )
		{
			for ( uint32_t k = 0; k < 3; ++k )
			{
				Vertex & l_vertex = l_pFace->GetVertex( k );
				uint32_t l_uiIndex = l_vertex.GetIndex();

				if ( l_uiIndex < p_uiNbPoints )
				{
					l_vertex.SetNormal( l_arrayNormals[l_uiIndex], false );
					l_vertex.SetTangent( l_arrayTangents[l_uiIndex], false );
					l_pFace->SetSmoothNormal( k, l_arrayNormals[l_uiIndex] );
					l_pFace->SetSmoothTangent( k, l_arrayTangents[l_uiIndex] );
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

		for ( uint32_t i = 0; i < l_uiCount && l_bReturn; ++i )
		{
			uint32_t l_uiIndices[3] = {};
			l_bReturn = p_reader.Read( l_uiIndices[0], "face point index" )
				&& p_reader.Read( l_uiIndices[1], "face point index" )
				&& p_reader.Read( l_uiIndices[2], "face point index" );

			if ( l_bReturn )
			{
				FacePtr l_pFace = m_pSubmesh->AddFace( l_uiIndices[0], l_uiIndices[1], l_uiIndices[2], *this );

				if ( !l_pFace )
				{
					l_bReturn = p_reader.Fail( String( "face " ) + ( String() << i ) + " of group " + ( String() << m_uiGroupID ) + " uses point " + ( String() << std::max( { l_uiIndices[0], l_uiIndices[1], l_uiIndices[2] } ) ) + " of " + ( String() << m_pSubmesh->GetNbPoints() ) );
				}
				else
				{
					l_bReturn = l_pFace->Load( p_reader );
				}
			}
		}

		return l_bReturn;
	}
}
