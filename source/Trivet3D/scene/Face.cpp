#include "Trivet3D/scene/Face.h"

#include "Trivet3D/scene/BinaryReader.h"
#include "Trivet3D/scene/BinaryWriter.h"

#include "Trivet3D/main/Logger.h"

#include "trivetutils/File.h"

#include <algorithm>
#include <vector>

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Utils;

namespace Trivet3D
{
	std::atomic< uint64_t > Face::FacesCount{ 0 };

	namespace
	{
		IdPoint< float, 3 > const Origin;

		//! Reads one line and takes p_uiCount numbers from it; false when the line or its words fell short.
		bool ReadValues( File & p_file, uint32_t p_uiCount, float * p_pValues, bool & p_bRead )
		{
			String l_strLine;
			size_t l_uiRead = p_file.ReadLine( l_strLine, 1024, "\r\n" );
			// Reaching the end of the file counts one character that is not there.
			p_bRead = l_uiRead > 0 && !( l_strLine.empty() && !p_file.IsOk() );
			bool l_bReturn = p_bRead;

			if ( l_bReturn )
			{
				std::vector< String > l_arrayWords = l_strLine.Split( " \t,;", 10, true );

				if ( l_arrayWords.size() < p_uiCount )
				{
					Logger::LogError( String( "Wrong number of args" ), false );
					l_bReturn = false;
				}
				else
				{
					if ( l_arrayWords.size() > p_uiCount )
					{
						Logger::LogWarning( std::string( "More arguments than needed, keeping only the last ones" ) );
						l_arrayWords.erase( l_arrayWords.begin(), l_arrayWords.end() - p_uiCount );
					}

					for ( uint32_t i = 0; i < p_uiCount; ++i )
					{
						p_pValues[i] = l_arrayWords[i].ToFloat();
					}
				}
			}

			return l_bReturn;
		}
	}

	Face::Face()
		: Face( Origin, Origin, Origin )
	{
	}

	Face::Face( IdPoint< float, 3 > const & p_a, IdPoint< float, 3 > const & p_b, IdPoint< float, 3 > const & p_c )
		: Serialisable()
		, Textable()
		, m_vertex{ p_a, p_b, p_c }
		, m_bCenterComputed( false )
	{
		FacesCount++;
	}

	Face::Face( Face const & p_other )
		: Serialisable()
		, Textable()
		, MemoryTraced< Face >( p_other )
		, m_vertex{ p_other.m_vertex[0], p_other.m_vertex[1], p_other.m_vertex[2] }
		, m_ptFlatNormal( p_other.m_ptFlatNormal )
		, m_ptFlatTangent( p_other.m_ptFlatTangent )
		, m_ptSmoothNormals{ p_other.m_ptSmoothNormals[0], p_other.m_ptSmoothNormals[1], p_other.m_ptSmoothNormals[2] }
		, m_ptSmoothTangents{ p_other.m_ptSmoothTangents[0], p_other.m_ptSmoothTangents[1], p_other.m_ptSmoothTangents[2] }
		, m_ptFaceCenter( p_other.m_ptFaceCenter )
		, m_bCenterComputed( p_other.m_bCenterComputed )
	{
		FacesCount++;
	}

	Face & Face::operator=( Face const & p_other )
	{
		if ( this != &p_other )
		{
			for ( uint32_t i = 0; i < 3; ++i )
			{
				m_vertex[i] = p_other.m_vertex[i];
				m_ptSmoothNormals[i] = p_other.m_ptSmoothNormals[i];
				m_ptSmoothTangents[i] = p_other.m_ptSmoothTangents[i];
			}

			m_ptFlatNormal = p_other.m_ptFlatNormal;
			m_ptFlatTangent = p_other.m_ptFlatTangent;
			m_ptFaceCenter = p_other.m_ptFaceCenter;
			m_bCenterComputed = p_other.m_bCenterComputed;
		}

		return *this;
	}

	Face::~Face()
	{
		FacesCount--;
	}

	void Face::SetFlatNormal( Point< float, 3 > const & p_ptNormal )
	{
		m_ptFlatNormal = p_ptNormal;
		m_ptFlatNormal.Normalise();
	}

	void Face::SetFlatTangent( Point< float, 3 > const & p_ptTangent )
	{
		m_ptFlatTangent = p_ptTangent;
		m_ptFlatTangent.Normalise();
	}

	void Face::SetSmoothNormal( uint32_t p_uiIndex, Point< float, 3 > const & p_ptNormal )
	{
		m_ptSmoothNormals[p_uiIndex] = p_ptNormal;
		m_ptSmoothNormals[p_uiIndex].Normalise();
	}

	void Face::SetSmoothTangent( uint32_t p_uiIndex, Point< float, 3 > const & p_ptTangent )
	{
		m_ptSmoothTangents[p_uiIndex] = p_ptTangent;
		m_ptSmoothTangents[p_uiIndex].Normalise();
	}

	void Face::SetFlatNormals()
	{
		for ( Vertex & l_vertex : m_vertex )
		{
			if ( !l_vertex.IsManual() )
			{
				l_vertex.SetNormal( m_ptFlatNormal, false );
				l_vertex.SetTangent( m_ptFlatTangent, false );
			}
		}
	}

	void Face::SetSmoothNormals()
	{
		for ( uint32_t i = 0; i < 3; ++i )
		{
			if ( !m_vertex[i].IsManual() )
			{
				m_vertex[i].SetNormal( m_ptSmoothNormals[i], false );
				m_vertex[i].SetTangent( m_ptSmoothTangents[i], false );
			}
		}
	}

	void Face::SetVertexTexCoords( uint32_t p_uiIndex, float p_u, float p_v, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetTexCoord( p_u, p_v, p_bManual );
	}

	void Face::SetVertexTexCoords( uint32_t p_uiIndex, Point< float, 2 > const & p_ptUV, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetTexCoord( p_ptUV, p_bManual );
	}

	void Face::SetVertexTexCoords( uint32_t p_uiIndex, float const * p_pUV, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetTexCoord( p_pUV, p_bManual );
	}

	void Face::SetVertexNormal( uint32_t p_uiIndex, float p_x, float p_y, float p_z, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetNormal( p_x, p_y, p_z, p_bManual );
	}

	void Face::SetVertexNormal( uint32_t p_uiIndex, Point< float, 3 > const & p_ptNormal, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetNormal( p_ptNormal, p_bManual );
	}

	void Face::SetVertexNormal( uint32_t p_uiIndex, float const * p_pNormal, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetNormal( p_pNormal, p_bManual );
	}

	void Face::SetVertexTangent( uint32_t p_uiIndex, float p_x, float p_y, float p_z, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetTangent( p_x, p_y, p_z, p_bManual );
	}

	void Face::SetVertexTangent( uint32_t p_uiIndex, Point< float, 3 > const & p_ptTangent, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetTangent( p_ptTangent, p_bManual );
	}

	void Face::SetVertexTangent( uint32_t p_uiIndex, float const * p_pTangent, bool p_bManual )
	{
		m_vertex[p_uiIndex].SetTangent( p_pTangent, p_bManual );
	}

	void Face::SetTextureCoords( Point< float, 2 > const & p_a, Point< float, 2 > const & p_b, Point< float, 2 > const & p_c, bool p_bManual )
	{
		m_vertex[0].SetTexCoord( p_a, p_bManual );
		m_vertex[1].SetTexCoord( p_b, p_bManual );
		m_vertex[2].SetTexCoord( p_c, p_bManual );
	}

	void Face::SetNormals( Point< float, 3 > const & p_a, Point< float, 3 > const & p_b, Point< float, 3 > const & p_c, bool p_bManual )
	{
		m_vertex[0].SetNormal( p_a, p_bManual );
		m_vertex[1].SetNormal( p_b, p_bManual );
		m_vertex[2].SetNormal( p_c, p_bManual );
	}

	void Face::SetTangents( Point< float, 3 > const & p_a, Point< float, 3 > const & p_b, Point< float, 3 > const & p_c, bool p_bManual )
	{
		m_vertex[0].SetTangent( p_a, p_bManual );
		m_vertex[1].SetTangent( p_b, p_bManual );
		m_vertex[2].SetTangent( p_c, p_bManual );
	}

	Point< float, 3 > const & Face::GetFaceCenter()const
	{
		if ( !m_bCenterComputed )
		{
			m_ptFaceCenter = ( m_vertex[0].GetCoords() + m_vertex[1].GetCoords() + m_vertex[2].GetCoords() ) / 3.0f;
			m_bCenterComputed = true;
		}

		return m_ptFaceCenter;
	}

	bool Face::Save( File & p_file )const
	{
		BinaryWriter l_writer( p_file );
		return Save( l_writer ) && l_writer.Flush();
	}

	bool Face::Save( BinaryWriter & p_writer )const
	{
		// The record, field by field: in a vertex, the normal is floats 3 to 5, the tangent 6 to 8 and the
		// texture coordinates 9 and 10.
		float l_values[24];

		for ( uint32_t i = 0; i < 3; ++i )
		{
			float const * l_pVertex = m_vertex[i].const_ptr();
			std::copy_n( l_pVertex + 3, 3, &l_values[i * 3] );
			std::copy_n( l_pVertex + 6, 3, &l_values[9 + i * 3] );
			std::copy_n( l_pVertex + 9, 2, &l_values[18 + i * 2] );
		}

		return p_writer.Write( m_vertex[0].GetIndex() )
			&& p_writer.Write( m_vertex[1].GetIndex() )
			&& p_writer.Write( m_vertex[2].GetIndex() )
			&& p_writer.WriteFloats( l_values, 24 );
	}

	bool Face::Load( File & )
	{
		return false;
	}

	bool Face::Load( File & p_file, Submesh * )
	{
		BinaryReader l_reader( p_file );
		return Load( l_reader );
	}

	bool Face::Load( BinaryReader & p_reader )
	{
		// Normals, tangents and texture coordinates of the three corners, as one block.
		float l_values[24];
		bool l_bReturn = p_reader.ReadFloats( l_values, 24, "face record" );

		if ( l_bReturn )
		{
			for ( uint32_t i = 0; i < 3; ++i )
			{
				float * l_pVertex = m_vertex[i].ptr();
				std::copy_n( &l_values[i * 3], 3, l_pVertex + 3 );
				std::copy_n( &l_values[9 + i * 3], 3, l_pVertex + 6 );
				std::copy_n( &l_values[18 + i * 2], 2, l_pVertex + 9 );
				std::copy_n( &l_values[i * 3], 3, m_ptSmoothNormals[i].GetCoords() );
				std::copy_n( &l_values[9 + i * 3], 3, m_ptSmoothTangents[i].GetCoords() );
			}
		}

		m_bCenterComputed = false;
		return l_bReturn;
	}

	bool Face::Write( File & p_file )const
	{
		Vertex const & l_a = m_vertex[0];
		Vertex const & l_b = m_vertex[1];
		Vertex const & l_c = m_vertex[2];
		bool l_bReturn = p_file.Print( 1024, "\t\t\t\tface %u %u %u\n", l_a.GetIndex(), l_b.GetIndex(), l_c.GetIndex() ) > 0;

		if ( l_bReturn )
		{
			l_bReturn = p_file.Print( 1024, "\t\t\t\tuv %f %f %f %f %f %f\n"
				, l_a.GetTexCoord()[0], l_a.GetTexCoord()[1]
				, l_b.GetTexCoord()[0], l_b.GetTexCoord()[1]
				, l_c.GetTexCoord()[0], l_c.GetTexCoord()[1] ) > 0;
		}

		if ( l_bReturn )
		{
			l_bReturn = p_file.Print( 1024, "\t\t\t\tnormals %f %f %f %f %f %f %f %f %f\n"
				, l_a.GetNormal()[0], l_a.GetNormal()[1], l_a.GetNormal()[2]
				, l_b.GetNormal()[0], l_b.GetNormal()[1], l_b.GetNormal()[2]
				, l_c.GetNormal()[0], l_c.GetNormal()[1], l_c.GetNormal()[2] ) > 0;
		}

		if ( l_bReturn )
		{
			l_bReturn = p_file.Print( 1024, "\t\t\t\ttangents %f %f %f %f %f %f %f %f %f\n"
				, l_a.GetTangent()[0], l_a.GetTangent()[1], l_a.GetTangent()[2]
				, l_b.GetTangent()[0], l_b.GetTangent()[1], l_b.GetTangent()[2]
				, l_c.GetTangent()[0], l_c.GetTangent()[1], l_c.GetTangent()[2] ) > 0;
		}

		return l_bReturn;
	}

	bool Face::Read( File & )
	{
		return false;
	}

	bool Face::Read( File & p_file, Submesh * )
	{
		float l_uv[6] = {};
		bool l_bRead = false;
		bool l_bReturn = ReadValues( p_file, 6, l_uv, l_bRead );

		if ( !l_bRead )
		{
			return false;
		}

		if ( !l_bReturn )
		{
			std::fill_n( l_uv, 6, 0.0f );
		}

		for ( uint32_t i = 0; i < 3; ++i )
		{
			m_vertex[i].SetTexCoord( l_uv[i * 2], l_uv[i * 2 + 1], false );
		}

		if ( l_bReturn )
		{
			float l_normals[9] = {};
			l_bReturn = ReadValues( p_file, 9, l_normals, l_bRead );

			if ( l_bReturn )
			{
				for ( uint32_t i = 0; i < 3; ++i )
				{
					m_vertex[i].SetNormal( &l_normals[i * 3], false );
					SetSmoothNormal( i, Point< float, 3 >( &l_normals[i * 3] ) );
				}
			}
		}

		if ( l_bReturn )
		{
			float l_tangents[9] = {};
			l_bReturn = ReadValues( p_file, 9, l_tangents, l_bRead );

			if ( l_bReturn )
			{
				for ( uint32_t i = 0; i < 3; ++i )
				{
					m_vertex[i].SetTangent( &l_tangents[i * 3], false );
					SetSmoothTangent( i, Point< float, 3 >( &l_tangents[i * 3] ) );
				}
			}
		}

		SetFlatNormal( m_ptSmoothNormals[0] + m_ptSmoothNormals[1] + m_ptSmoothNormals[2] );
		SetFlatTangent( m_ptSmoothTangents[0] + m_ptSmoothTangents[1] + m_ptSmoothTangents[2] );
		return l_bReturn;
	}
}
